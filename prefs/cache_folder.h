#pragma once
// Names the Preferences page hands to the shell.
#include <string>

inline constexpr char kCacheCleared[] = "Cache cleared";
inline constexpr char kCacheNotCleared[] = "Clearing the cache failed!";

// The cache folder beside the program: its folder and "\cache".
std::string CacheFolder(const std::string& programPath);
// Everything in that folder: the folder, "\" and "*".
std::string CachePattern(const std::string& programPath);
// What Clear Cache tells the user once the shell is done: the cache is cleared when nothing is
// left in its folder (or there is no folder), whatever the shell said; a file another program
// holds open, or one the user may not delete, stays and makes it a failure.
const char* ClearCacheOutcome(const std::string& cacheFolder);
// A folder as the page stores it: "C:\Music\" and "C:\" lose their last backslash.
std::string WithoutTrailingBackslash(std::string folder);
