/*
 * Holds the byte-level text rules: artist keys, three kinds of percent-encoded query text,
 * Windows-safe file names and the cache folder with its page paths. Only ASCII A to Z change case.
 * All three encoders end in AppendEncoded, which keeps only lower-case letters and digits;
 * EncodeQueryValue keeps upper-case letters itself. CacheFileNameOfKey prepares the cache folder
 * and its letter subfolder before it builds the path.
 */
#include "catalogue/naming.h"

#include <cstdio>

#include "base/files.h"

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

bool IsLowerAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Lower case with a leading "the" dropped, whatever follows it ("theatre" -> "atre").
std::string LowerWithoutThe(const std::string& name) {
  std::string lower = LowerAscii(name);
  // A name shorter than three bytes compares unequal and is kept whole; "The" alone becomes empty.
  return lower.compare(0, 3, "the") == 0 ? lower.substr(3) : lower;
}

// Everything before the first "feat.", or else before the first "ft.".
std::string CutAtFeaturing(const std::string& lower) {
  size_t cut = lower.find("feat.");
  if (cut == std::string::npos) cut = lower.find("ft.");
  return cut == std::string::npos ? lower : lower.substr(0, cut);
}

// Letters and digits as they are, every other byte as "%" and two upper-case hex digits.
void AppendEncoded(std::string& out, char c) {
  if (IsLowerAlnum(c)) {
    out += c;
    return;
  }
  char hex[4];
  // The cast keeps bytes above 0x7F from printing as negative numbers, so 0xE9 gives "%E9" and a
  // space gives "%20".
  std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
  out += hex;
}

}  // namespace

std::string MakeArtistKey(const std::string& name) {
  const std::string text = LowerWithoutThe(name);
  std::string key;
  for (char c : text) {
    // Other bytes, such as spaces, are skipped rather than ending the key.
    if (key.size() == 11 || c == '(' || c == '[') break;
    if (IsLowerAlnum(c)) key += c;
  }
  // The key is empty only when the lowered text is, as for "The".
  return key.empty() ? text : key;
}

std::string EncodeArtistQuery(const std::string& name) {
  std::string out;
  for (char c : CutAtFeaturing(LowerWithoutThe(name))) {
    switch (static_cast<unsigned char>(c)) {
      // In code page 1252 these bytes are é, è, ê, à and â.
      case 0xE9: case 0xE8: case 0xEA: out += 'e'; continue;
      case 0xE0: case 0xE2: out += 'a'; continue;
      default: break;
    }
    // A bracket that comes first is encoded instead: "(hed) p.e." keeps "%28hed".
    if ((c == '(' || c == '[') && !out.empty()) break;
    AppendEncoded(out, c);
  }
  return out;
}

std::string EncodeQueryTerm(const std::string& text) {
  std::string out;
  for (char c : CutAtFeaturing(LowerAscii(text))) AppendEncoded(out, c);
  return out;
}

std::string EncodeQueryValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') {
      out += c;
    } else {
      AppendEncoded(out, c);
    }
  }
  return out;
}

std::string MakeFileNameSafe(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    switch (c) {
      case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|': c = '_'; break;
      default: break;
    }
  }
  return out;
}

std::string MakeDeviceNameSafe(const std::string& fileName) {
  // With no dot, find gives npos and the whole name is the base.
  const std::string base = LowerAscii(fileName.substr(0, fileName.find('.')));
  bool device = base == "con" || base == "prn" || base == "aux" || base == "nul";
  if (base.size() == 4 && (base.compare(0, 3, "com") == 0 || base.compare(0, 3, "lpt") == 0)) {
    // Only one digit from 1 to 9 makes a device: "com0" and "com10" do not.
    device = base[3] >= '1' && base[3] <= '9';
  }
  return device ? "_" + fileName : fileName;
}

namespace {
std::string& CacheFolderSetting() {
  // A function-local static, so callers get "cache" even before SetCacheFolder is first called.
  static std::string folder = "cache";
  return folder;
}
}  // namespace

const std::string& CacheFolder() { return CacheFolderSetting(); }
void SetCacheFolder(const std::string& folder) { CacheFolderSetting() = folder; }

std::string CacheFileName(const std::string& artist, int page) { return CacheFileNameOfKey(MakeArtistKey(artist), page); }

std::string CacheFileNameOfKey(const std::string& artistKey, int page) {
  const std::string key = MakeFileNameSafe(artistKey);
  // Whatever stands where a folder or a page belongs (a stray file, a folder named like the
  // page) is moved aside rather than left to fail every search of the artist.
  std::string path = CacheFolder();
  files::MakeRoomForFolder(path);
  if (!key.empty()) {
    path += files::kPathSeparator;
    // The subfolder is the key's first byte: "beatles" goes into "cache\b".
    path += key[0];
    files::MakeRoomForFolder(path);
  }
  path += files::kPathSeparator + key + "_" + std::to_string(page) + ".cv";
  // Gives "cache\b\beatles_2.cv".
  if (files::IsFolder(path)) files::MoveAside(path);
  return path;
}
