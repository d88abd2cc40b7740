#include "prefs/cache_folder.h"

std::string CachePattern(const std::string& programPath) {
  const size_t slash = programPath.find_last_of('\\');
  const std::string folder = slash == std::string::npos ? std::string() : programPath.substr(0, slash);
  return folder + "\\cache\\*";
}

std::string WithoutTrailingBackslash(std::string folder) {
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}
