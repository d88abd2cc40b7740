#pragma once
// The name a file gets from the user's file-name format, and whether the file system can hold
// it under that name.
#include <string>

#include "tags/tag_texts.h"

inline constexpr const char* kFileRenamed = "File renamed";
inline constexpr const char* kCannotRename = "Can't rename the file";

// The page's status text after a rename.
inline const char* RenameStatusText(int renamed) { return renamed ? kFileRenamed : kCannotRename; }

// The format with every "NUM", then "TITLE", "ARTIST" and "ALBUM" (capitals only) replaced by
// the tag's text, or the proposal's where the tag's is empty, each step working on the text the
// steps before it left (a title holding the word ALBUM gets the album in its place); ".mp3"
// appended and the whole name made file-name safe, so it never names another folder.
std::string FormatFileName(const std::string& format, const CTagTexts& tags, const CTagTexts& proposal);

// The path up to and including its last folder separator, followed by the name.
std::string PathInSameFolder(const std::string& path, const std::string& name);

// False for a name Windows takes as a device (CON, NUL, COM1, ... with any extension) and for
// a name or path longer than the file system takes: such a file is not renamed at all, rather
// than under a changed or cut name.
bool IsUsableFileName(const std::string& path, const std::string& name);
