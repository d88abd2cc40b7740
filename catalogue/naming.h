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

// The nine characters / \ : * ? " < > | become '_'.
std::string MakeFileNameSafe(const std::string& text);

// The cache folder: "cache" in the current folder until the program sets it to the one beside
// itself, so that searches, pictures and "Clear Cache" always use the same folder.
const std::string& CacheFolder();
void SetCacheFolder(const std::string& folder);

// Path of an answer page in the cache ("cache\b\beatles_2.cv"); creates the cache folder and
// the key's subfolder when they are missing.
std::string CacheFileName(const std::string& artist, int page);
