/*
 * Loads the sample catalogue from JSON and answers the two searches over it. FromFile reads the
 * whole file and hands it to FromJson, which turns each artist's albums into Album values through
 * AlbumFromJson and then rejects duplicate ASINs. Artist search reduces the query and each artist
 * name to words with NameWords, which uses Decode for the byte encoding and Fold for case and
 * accents. For single-word queries it also tries the RunTogether key. Search results are pointers
 * into m_albums, in the order the data listed the albums.
 */
#include "catalogue.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace standin {

namespace {

using nlohmann::json;

// Windows-1252 0x80-0x9F; 0 where the code page has no character.
constexpr char16_t kCp1252High[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                      0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Decodes UTF-8; when the bytes are not valid UTF-8 they are read as Windows-1252, which is
// what the program sends for names with accents.
std::u32string Decode(const std::string& bytes) {
  std::u32string out;
  for (size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // The lead byte gives the sequence length: under 0x80 is one byte, 110xxxxx two, 1110xxxx
    // three and 11110xxx four. Any other lead byte, such as a lone continuation byte, is invalid.
    const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    char32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
    // A sequence that would run past the end of the input is invalid too.
    bool valid = extra >= 0 && i + static_cast<size_t>(extra) < bytes.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      valid = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3F);
    }
    // One bad sequence anywhere discards what was decoded and rereads the whole input as
    // Windows-1252 from the start. Bytes 0x80 to 0x9F go through the table; every other byte
    // stands for the same code point.
    if (!valid) {
      out.clear();
      for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        out.push_back(u >= 0x80 && u < 0xA0 ? kCp1252High[u - 0x80] : u);
      }
      return out;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// Latin-1 letters U+00C0..U+00FF without their accents; '.' for the two signs among them.
constexpr char kLatin1Base[] = "aaaaaaaceeeeiiiidnooooo.ouuuuytsaaaaaaaceeeeiiiidnooooo.ouuuuyty";

// Maps a code point to the one lower-case character it counts as inside a word, or to 0 when it
// separates words. ASCII letters are lowered and digits kept; other ASCII, and anything outside
// U+00C0..U+00FF, separates.
char Fold(char32_t cp) {
  if (cp < 0x80) {
    const char c = static_cast<char>(cp);
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : 0;
  }
  if (cp >= 0xC0 && cp <= 0xFF && kLatin1Base[cp - 0xC0] != '.') return kLatin1Base[cp - 0xC0];
  return 0;
}

bool Contains(const std::vector<std::string>& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Every query word must equal some word of the name, in any order, so "hot red" matches "Red Hot
// Chili Peppers"; an empty query never matches this way. Failing that, a one-word query of at
// least 4 characters matches a name whose run-together key starts with it.
bool NameMatches(const std::string& name, const std::vector<std::string>& queryWords, const std::string& runTogether) {
  const std::vector<std::string> words = NameWords(name);
  if (!queryWords.empty() &&
      std::all_of(queryWords.begin(), queryWords.end(), [&](const std::string& w) { return Contains(words, w); })) {
    return true;
  }
  // The program searches later pages by its artist key: "redhotchili", "bjrk", "gunsnroses".
  return queryWords.size() == 1 && runTogether.size() >= 4 && RunTogether(name).rfind(runTogether, 0) == 0;
}

// A missing key yields the fallback. A key that is present with the wrong type makes get throw
// instead of falling back.
template <typename T>
T Get(const json& j, const char* key, T fallback) {
  const auto it = j.find(key);
  return it == j.end() ? fallback : it->get<T>();
}

Album AlbumFromJson(const json& j, const std::string& artist) {
  Album a;
  a.asin = j.at("asin").get<std::string>();
  a.title = j.at("title").get<std::string>();
  // An album without its own artists list is credited to the enclosing artist entry alone.
  a.artists = Get(j, "artists", std::vector<std::string>{artist});
  a.released = Get(j, "released", std::string());
  a.label = Get(j, "label", std::string());
  a.price = Get(j, "price", 0.0);
  a.usedPrice = Get(j, "used", 0.0);
  a.salesRank = Get(j, "rank", 0L);
  a.tracks = Get(j, "tracks", std::vector<std::string>());
  a.genres = Get(j, "genres", std::vector<std::string>());
  a.features = Get(j, "features", std::vector<std::string>());
  a.upc = Get(j, "upc", std::string());
  a.description = Get(j, "description", std::string());
  a.rating = Get(j, "rating", std::string());
  a.similar = Get(j, "similar", std::vector<std::string>());
  a.cover = Get(j, "cover", true);
  for (const json& r : Get(j, "reviews", json::array())) {
    a.reviews.push_back({r.at("rating").get<int>(), r.at("summary").get<std::string>(), r.at("comment").get<std::string>()});
  }
  // The count defaults to the number of reviews listed, so the data needs reviewCount only when
  // the total differs.
  a.reviewCount = Get(j, "reviewCount", static_cast<int>(a.reviews.size()));
  // The ASIN length is checked only after the whole album has been read, so a missing required
  // field elsewhere throws first.
  if (a.asin.size() != 10) throw std::runtime_error("ASIN of " + a.title + " is not 10 characters");
  return a;
}

}  // namespace

std::vector<std::string> NameWords(const std::string& text) {
  // Starts with one empty word and opens a new one only after a non-empty word ends, so runs of
  // separators never make empty words. For example, "Guns N' Roses" gives guns, n and roses, and
  // text with no letters or digits gives no words.
  std::vector<std::string> words(1);
  for (const char32_t cp : Decode(text)) {
    const char c = Fold(cp);
    if (c) {
      words.back().push_back(c);
    } else if (!words.back().empty()) {
      words.emplace_back();
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

std::string RunTogether(const std::string& text) {
  std::string lower;
  for (const char32_t cp : Decode(text)) {
    // Every non-ASCII code point becomes the byte 0x80, which the key loop below drops; so "Björk"
    // runs together as "bjrk".
    lower.push_back(cp < 0x80 ? static_cast<char>(cp >= 'A' && cp <= 'Z' ? cp - 'A' + 'a' : cp) : '\x80');
  }
  // A leading "the" is stripped from the lower-cased text before separators are removed, so "The
  // Beatles" becomes "beatles".
  if (lower.rfind("the", 0) == 0) lower.erase(0, 3);
  std::string key;
  for (const char c : lower) {
    // Everything from the first round or square bracket on is ignored.
    if (c == '(' || c == '[') break;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) key.push_back(c);
  }
  return key;
}

Catalogue Catalogue::FromJson(const std::string& text) {
  const json data = json::parse(text);
  Catalogue c;
  c.m_release = data.at("release").get<std::string>();
  for (const json& artist : data.at("artists")) {
    const std::string name = artist.at("name").get<std::string>();
    for (const json& album : artist.at("albums")) c.m_albums.push_back(AlbumFromJson(album, name));
  }
  for (const Album& a : c.m_albums) {
    // Each album's ASIN is counted against all albums, so the check takes time quadratic in the
    // catalogue size. The first duplicate found ends loading.
    if (std::count_if(c.m_albums.begin(), c.m_albums.end(), [&](const Album& b) { return b.asin == a.asin; }) != 1) {
      throw std::runtime_error("ASIN " + a.asin + " appears twice");
    }
  }
  return c;
}

Catalogue Catalogue::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return FromJson(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// Linear scan that returns the first album with that ASIN; after FromJson's check that is the only
// one.
const Album* Catalogue::Find(const std::string& asin) const {
  for (const Album& a : m_albums) {
    if (a.asin == asin) return &a;
  }
  return nullptr;
}

std::vector<const Album*> Catalogue::ArtistSearch(const std::string& query) const {
  const std::vector<std::string> words = NameWords(query);
  const std::string runTogether = RunTogether(query);
  std::vector<const Album*> found;
  for (const Album& a : m_albums) {
    // An album joins the results once if any of its artists matches, keeping catalogue order.
    if (std::any_of(a.artists.begin(), a.artists.end(),
                    [&](const std::string& name) { return NameMatches(name, words, runTogether); })) {
      found.push_back(&a);
    }
  }
  return found;
}

// An unknown ASIN gives no results, and similar ASINs missing from the catalogue are skipped.
// Results follow the order of the album's similar list.
std::vector<const Album*> Catalogue::SimilaritySearch(const std::string& asin) const {
  std::vector<const Album*> found;
  if (const Album* a = Find(asin)) {
    for (const std::string& s : a->similar) {
      if (const Album* b = Find(s)) found.push_back(b);
    }
  }
  return found;
}

}  // namespace standin
