/*
 * Derives cache locations from the program's path by cutting it at the last backslash. For
 * example, C:\App\run.exe gives C:\App\cache, and a path with no backslash gives \cache.
 */
#include "prefs/cache_folder.h"

#include "base/files.h"

std::string CacheFolder(const std::string& programPath) {
  const size_t slash = programPath.find_last_of('\\');
  const std::string folder = slash == std::string::npos ? std::string() : programPath.substr(0, slash);
  return folder + "\\cache";
}

std::string CachePattern(const std::string& programPath) { return CacheFolder(programPath) + "\\*"; }

const char* ClearCacheOutcome(const std::string& cacheFolder) {
  return files::FolderHasEntries(cacheFolder) ? kCacheNotCleared : kCacheCleared;
}

std::string WithoutTrailingBackslash(std::string folder) {
  // Only one trailing backslash is removed, and an empty string stays empty.
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}
