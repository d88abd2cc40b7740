/*
 * Recognises playlist files by extension and reads one entry per line, skipping empty and '#'
 * lines and dropping a trailing CR. In .m3u8 files a leading UTF-8 byte order mark is removed and
 * each entry is converted to the ANSI code page. Relative entries get the playlist's folder put in
 * front.
 */
#include "playlist_file.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "base/text.h"

namespace standin {
namespace {

// Compares from the end, ignoring case, so "List.M3U8" matches ".m3u8".
bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// Drive-letter paths, rooted paths, network paths and addresses stand on their own.
bool IsAbsolute(const std::string& entry) {
  return (entry.size() >= 2 && entry[1] == ':') || entry[0] == '\\' || entry[0] == '/' ||
         entry.find("://") != std::string::npos;
}

// The trailing separator is kept, so "lists\a.m3u" gives "lists\" and an entry can be appended
// directly; a name without one gives "".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool IsPlaylistFile(const std::string& path) {
  return EndsWithNoCase(path, ".m3u") || EndsWithNoCase(path, ".m3u8");
}

std::vector<std::string> ReadPlaylistFile(const std::string& path, const std::string& bytes) {
  const bool utf8 = EndsWithNoCase(path, ".m3u8");
  const std::string folder = FolderOf(path);
  std::vector<std::string> entries;
  const std::string byteOrderMark = "\xEF\xBB\xBF";
  // The mark is removed only at the very start, and only for .m3u8.
  std::istringstream lines(utf8 && bytes.rfind(byteOrderMark, 0) == 0 ? bytes.substr(byteOrderMark.size()) : bytes);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // Converted after the comment check, so only entries pay for the conversion.
    if (utf8) line = text::AnsiFromUtf8(line);
    entries.push_back(IsAbsolute(line) ? line : folder + line);
  }
  return entries;
}

}  // namespace standin
