#include <windows.h>

#include <string>

// The ANSI call: cache folder names are bytes of the ANSI code page.
void CreateFolderIfMissing(const std::string& path) { CreateDirectoryA(path.c_str(), nullptr); }
