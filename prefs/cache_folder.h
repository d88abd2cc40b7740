#pragma once
// Names the Preferences page hands to the shell.
#include <string>

// Everything in the cache folder beside the program: its folder, "\cache\" and "*".
std::string CachePattern(const std::string& programPath);
// A folder as the page stores it: "C:\Music\" and "C:\" lose their last backslash.
std::string WithoutTrailingBackslash(std::string folder);
