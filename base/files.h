#pragma once
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

namespace files {

// The platform's folder separator: cache paths are "cache\b\beatles_1.cv" in the program.
extern const char kPathSeparator;

// Writes the bytes to "<path>.tmp", flushes them to the disk and only then puts that file in
// place of <path>, so neither a failed write nor a power cut leaves a cut or empty file.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);

// Moves a finished file over an existing one (or to a new name).
bool MoveReplacing(const std::string& from, const std::string& to);
// Flushes an open file's written bytes through the system's buffers to the disk.
bool FlushToDisk(std::FILE* file);

// Reads a whole file; false when it cannot be opened or read, or is larger than maxBytes
// (then nothing of it is read).
bool ReadWholeFile(const std::string& path, std::string& bytes,
                   std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());

// The platform's own calls, so that a path is always the bytes the program holds (ANSI on
// Windows), as id3lib and the cache names take them.
bool IsRegularFile(const std::string& path);
bool IsFolder(const std::string& path);
// The size of a regular file; false when there is none at the path.
bool FileSize(const std::string& path, std::uint64_t& size);
// How long ago the regular file at the path was last written, in seconds; false when there is
// none.
bool SecondsSinceWritten(const std::string& path, std::int64_t& seconds);

// Something other than "." and ".." is in the folder; false for a missing folder.
bool FolderHasEntries(const std::string& path);
// Creates the folder; one that exists already is left as it is.
void CreateFolderIfMissing(const std::string& path);
// Renames whatever stands at the path (file or folder) to a free name beside it,
// "<path>.aside", "<path>.aside2", ...; false when it could not.
bool MoveAside(const std::string& path);
// A folder at the path: created when missing, a file in its place moved aside first.
void MakeRoomForFolder(const std::string& path);

}  // namespace files
