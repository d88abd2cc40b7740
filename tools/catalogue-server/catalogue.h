#pragma once
// The sample catalogue of the stand-in server: albums read from our own JSON data, and the
// two searches the program sends (by artist, by similarity).
#include <string>
#include <vector>

namespace standin {

struct Review {
  int rating = 0;
  std::string summary;
  std::string comment;  // "\n" is a line break, "\n\n" a new paragraph
};

struct Album {
  std::string asin;
  std::string title;
  std::vector<std::string> artists;  // the first is the record's main artist
  std::string released;              // "YYYY-MM-DD", "YYYY-MM", "YYYY" or ""
  std::string label;
  double price = 0;      // US dollars; the other stores derive theirs
  double usedPrice = 0;  // 0: none on offer
  long salesRank = 0;
  std::vector<std::string> tracks;
  std::vector<std::string> genres;
  std::vector<std::string> features;
  std::string upc;
  std::string description;
  std::string rating;  // average customer rating as shown, "" when nobody rated
  int reviewCount = 0;
  std::vector<Review> reviews;
  std::vector<std::string> similar;  // ASINs
  bool cover = true;                 // false: the image servers answer with the placeholder
};

class Catalogue {
 public:
  // Throws std::runtime_error (or nlohmann::json's errors) on malformed data.
  static Catalogue FromJson(const std::string& text);
  static Catalogue FromFile(const std::string& path);

  const std::vector<Album>& Albums() const { return m_albums; }
  const std::string& Release() const { return m_release; }
  const Album* Find(const std::string& asin) const;

  // Every album with an artist whose name holds all the query's words (case and accents
  // ignored), or, for a query run together as the program's artist keys are, whose name
  // begins with it. The query may be UTF-8 or Windows-1252 bytes.
  std::vector<const Album*> ArtistSearch(const std::string& query) const;
  // The albums that the album's record lists as similar.
  std::vector<const Album*> SimilaritySearch(const std::string& asin) const;

 private:
  std::vector<Album> m_albums;
  std::string m_release;
};

// Exposed for the tests: the words of a name, lower-case ASCII with accents folded away, and
// the name run together as the program's artist keys are made (no leading "the", only ASCII
// letters and digits, up to a bracket).
std::vector<std::string> NameWords(const std::string& text);
std::string RunTogether(const std::string& text);

}  // namespace standin
