/*
 * Guesses a track's title or artist from its path. SplitPath takes the bare file name and its
 * folder's name, CutAtDashes splits the name at each dash, and SplitFileName picks one part or the
 * folder and passes it through Clean.
 */
#include "tags/file_name.h"

#include <vector>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The file name without folder and extension, and the name of the folder holding it (empty
// for a root folder or a bare name), as the C library's path splitting gives them.
void SplitPath(const std::string& path, std::string& name, std::string& folder) {
  const std::size_t start = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  std::size_t slash = path.size();
  while (slash > start && !IsSeparator(path[slash - 1])) --slash;
  const std::string dir = path.substr(start, slash - start);
  name = path.substr(slash);
  // The extension starts at the last dot, so a name whose only dot is its first character, like
  // ".mp3", becomes empty.
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  std::size_t end = dir.size();
  while (end > 0 && IsSeparator(dir[end - 1])) --end;
  std::size_t begin = end;
  while (begin > 0 && !IsSeparator(dir[begin - 1])) --begin;
  folder = dir.substr(begin, end - begin);
}

std::vector<std::string> CutAtDashes(const std::string& name) {
  // Starts with one part, so n dashes give n + 1 parts, and empty parts are kept: "a--b" gives
  // "a", "" and "b".
  std::vector<std::string> parts(1);
  for (char c : name) {
    if (c == '-') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

std::string Clean(std::string text) {
  for (char& c : text) {
    if (c == '_') c = ' ';
  }
  std::string single;
  for (std::size_t i = 0; i < text.size(); ++i) {
    single += text[i];
    // Skips one following space, so a run of n spaces keeps n / 2 of them, rounded up (three
    // become two); trailing spaces stay.
    if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') ++i;
  }
  if (!single.empty() && single.front() == ' ') single.erase(0, 1);
  return single;
}

bool StartsWithDigit(const std::string& s) { return !s.empty() && s.front() >= '0' && s.front() <= '9'; }

}  // namespace

std::string SplitFileName(const std::string& path, bool artist) {
  if (path.empty()) return "no!";
  std::string name, folder;
  SplitPath(path, name, folder);
  const std::vector<std::string> parts = CutAtDashes(name);
  if (artist) {
    if (parts.size() == 1 || (parts.size() == 2 && StartsWithDigit(name))) return Clean(folder);
    return Clean(StartsWithDigit(name) ? parts[1] : parts[0]);
  }
  if (parts.size() == 1) return Clean(name);
  if (parts.size() == 2) return Clean(parts[1]);
  // Takes everything after the second dash. For "07 - Singer - Title" the first dash is at 3 and
  // the second at 12, which gives " Title", and Clean drops its leading space.
  return Clean(name.substr(name.find('-', name.find('-') + 1) + 1));
}
