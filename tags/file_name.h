#pragma once
// Artist and title guessed from a file's name and folder, for files whose tags lack them.
#include <string>

// For "<folder>\<name>.<ext>": the name is cut at every "-". The artist is the second part
// when the name starts with a digit ("07 - Singer - Title"), else the first, but the folder's
// name when there is no dash or only a track number before one; the title is everything after
// the second dash, else the second part, else the whole name. "_" reads as a space, double
// spaces as one, and one leading space is dropped. An empty path gives "no!".
std::string SplitFileName(const std::string& path, bool artist);
