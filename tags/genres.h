#pragma once
// The genre list: the ID3v1 standard genres (0-79) and the Winamp extensions up to
// "Dance Hall" (80-125). Later extensions are not in it.
#include <string>
#include <string_view>

inline constexpr int kGenreCount = 126;
inline constexpr const char* kUnknownGenre = "Unknown";

// The list's name for a genre number; "Unknown" outside 0-125.
std::string GenreName(int number);

// A genre text as the program shows it: a text that starts with "(" is read as a genre
// number once every bracket is removed ("(17)" and "(17)Rock" give "Rock"; "(RX)" has no
// digits and gives genre 0); any other text is kept as it is.
std::string DecodeGenre(std::string_view text);
