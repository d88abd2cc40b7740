/*
 * Maps genre numbers to names through a fixed table. It also turns a tag's bracketed genre
 * reference into a name, reading the number the way atoi does.
 */
#include "tags/genres.h"

#include <cctype>

namespace {

// Spelled as published, except 40, 59, 67, 81, 84 and 123.
constexpr const char* kGenres[kGenreCount] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz",
    "Metal", "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno",
    "Industrial", "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno",
    "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental",
    "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise", "Alt. Rock", "Bass", "Soul", "Punk",
    "Space", "Meditative", "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic", "Darkwave",
    "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy",
    "Cult", "Gangsta Rap", "Top 40", "Christian Rap", "Pop/Funk", "Jungle", "Native American",
    "Cabaret", "New Wave", "Psychedelic", "Rave", "Showtunes", "Trailer", "Lo-Fi", "Tribal",
    "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock",
    // Winamp extensions
    "Folk", "Folk/Rock", "National Folk", "Swing", "Fast-Fusion", "Bebob", "Latin", "Revival",
    "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock",
    "Symphonic Rock", "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour",
    "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus",
    "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad",
    "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock", "Drum Solo", "A Cappella",
    "Euro-House", "Dance Hall"};

// atoi's reading: optional blanks and sign, then leading digits; no digits give 0. Saturates
// instead of overflowing, which keeps huge numbers outside the list as atoi's result would.
long LeadingNumber(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  // Only one sign is taken: "+-5" has no digit after the "+" and gives 0.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long value = 0;
  // Each byte is cast to unsigned char because isdigit needs that for bytes above 127.
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
    // Once the value reaches 100000, further digits are skipped. The value then stays below
    // 1000000, far above the last genre, and never overflows.
    if (value < 100000) value = value * 10 + (s[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace

std::string GenreName(int number) {
  return number >= 0 && number < kGenreCount ? kGenres[number] : kUnknownGenre;
}

std::string DecodeGenre(std::string_view text) {
  if (text.empty() || text.front() != '(') return std::string(text);
  std::string digits;
  for (char c : text) {
    // Every bracket is dropped wherever it stands, so "(17)(9)" reads as 179 and gives Unknown.
    // Text after the digits, as in "(17)Rock", is ignored.
    if (c != '(' && c != ')') digits += c;
  }
  const long number = LeadingNumber(digits);
  // A negative reading such as "(-3)" also gives Unknown.
  return number >= 0 && number < kGenreCount ? GenreName(static_cast<int>(number)) : kUnknownGenre;
}
