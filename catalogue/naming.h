#pragma once
// The byte-level name rules shared by the whole program. Texts are single-byte strings in
// the ANSI code page (1252); only ASCII letters change case.
#include <string>

// Short normalised form of an artist (or title) text: lower case, a leading "the" dropped,
// at most 11 letters and digits up to the first '(' or '['. "The Beatles" -> "beatles".
std::string MakeArtistKey(const std::string& name);

// The artist text of an "ArtistSearch=" query. "The Cure" -> "%20cure".
std::string EncodeArtistQuery(const std::string& name);

// Query terms of web searches and buy links. "AC/DC" -> "ac%2Fdc".
std::string EncodeQueryTerm(const std::string& text);

// Any other query value (an ASIN, an artist key): ASCII letters and digits as they are, every
// other byte as "%" and two upper-case hex digits.
std::string EncodeQueryValue(const std::string& text);

// The nine characters / \ : * ? " < > | become '_'.
std::string MakeFileNameSafe(const std::string& text);

// Windows opens a device, not a file, for CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9,
// in any case and with any extension ("nul.cv", "Com1.tar.gz"). Such a file name gets a
// leading '_'; every other name is returned as it is.
std::string MakeDeviceNameSafe(const std::string& fileName);

// The cache folder: "cache" in the current folder until the program sets it to the one beside
// itself, so that searches, pictures and "Clear Cache" always use the same folder.
const std::string& CacheFolder();
void SetCacheFolder(const std::string& folder);

// Path of an answer page in the cache ("cache\b\beatles_2.cv"); creates the cache folder and
// the key's subfolder when they are missing. A file where one of those folders belongs, and a
// folder where the page belongs, are moved aside ("<name>.aside").
std::string CacheFileName(const std::string& artist, int page);
// The same for an artist key as it is: the key is not made into a key again ("thermals" stays
// "thermals", where CacheFileName would make it "rmals").
std::string CacheFileNameOfKey(const std::string& key, int page);
