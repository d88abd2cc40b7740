/*
 * Creates a folder through POSIX mkdir and ignores whatever it returns.
 */
#include <sys/stat.h>

#include <string>

void CreateFolderIfMissing(const std::string& path) { ::mkdir(path.c_str(), 0777); }
