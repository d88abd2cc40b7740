/*
 * Renders albums as the catalogue's XML answer: a ProductInfo document with the result and page
 * counts, then one Details record per album on the requested page, or an error document when the
 * page is out of range. All element text goes through Escaped, so the program's reader takes it as
 * it would the catalogue's own. Picture addresses follow a fixed name pattern, which
 * ParsePictureName accepts back to recover the ASIN and size.
 */
#include "answer_page.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "catalogue/answer_dates.h"

namespace gateway {

namespace {

// Element text as the catalogue escaped it: '&' as "&amp;", line breaks as the reader's "&lt;BR>"
// and paragraphs as "&lt;P>". The reader ends a value at the next '<' and decodes no other
// entity, so angle brackets ("Destino <Remix>") become the single angle quotation marks
// U+2039 and U+203A, which the program shows as they look. Control characters XML forbids are
// dropped.
std::string Escaped(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "\xE2\x80\xB9";
    } else if (c == '>') {
      out += "\xE2\x80\xBA";
    } else if (c == '\r') {
      continue;
    } else if (c == '\n') {
      // Example: "a\nb" gives "a&lt;BR>b", and "a\n\nb" gives "a&lt;P>b". Any longer run of breaks
      // still yields a single marker, because the loop swallows the rest of the run.
      const bool paragraph = i + 1 < s.size() && s[i + 1] == '\n';
      out += paragraph ? "&lt;P>" : "&lt;BR>";
      while (i + 1 < s.size() && (s[i + 1] == '\n' || s[i + 1] == '\r')) ++i;
    } else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
      out += c;
    }
  }
  return out;
}

void Put(std::string& out, const char* tag, const std::string& text) {
  out += std::string("<") + tag + ">" + Escaped(text) + "</" + tag + ">";
}

// Any locale other than "uk" and "de" gets store code "01".
const char* StoreCode(const std::string& locale) { return locale == "uk" ? "02" : locale == "de" ? "03" : "01"; }

const char* SizeCode(PictureSize size) {
  switch (size) {
    case PictureSize::kSmall: return "THUMBZZZ";
    case PictureSize::kMedium: return "MZZZZZZZ";
    case PictureSize::kLarge: break;
  }
  // kLarge, and any value outside the enum, both give the large code.
  return "LZZZZZZZ";
}

std::string OneDecimal(double value) {
  char text[16];
  // Example: a rating of 3.66 is written as "3.7".
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

void PutReviews(std::string& out, const Album& a) {
  // A rating counts only with a non-negative value and at least one vote. With no rating and no
  // annotation, no Reviews element is written at all.
  const bool rated = a.rating.value >= 0 && a.rating.votes > 0;
  if (!rated && a.annotation.empty()) return;
  // Stars round to the nearest whole number, halves away from zero (3.5 gives 4). The annotation
  // review reuses them and shows 0 when the album is unrated.
  const long stars = rated ? std::lround(a.rating.value) : 0;
  out += "<Reviews>";
  if (rated) {
    Put(out, "AvgCustomerRating", OneDecimal(a.rating.value));
    Put(out, "TotalCustomerReviews", std::to_string(a.rating.votes));
    out += "<CustomerReview>";
    Put(out, "Rating", std::to_string(stars));
    Put(out, "Summary", "MusicBrainz rating: " + OneDecimal(a.rating.value) + " of 5");
    Put(out, "Comment", "Rated by " + std::to_string(a.rating.votes) + (a.rating.votes == 1 ? " voter" : " voters") +
                            " on MusicBrainz.");
    out += "</CustomerReview>";
  }
  if (!a.annotation.empty()) {
    out += "<CustomerReview>";
    Put(out, "Rating", std::to_string(stars));
    Put(out, "Summary", "MusicBrainz annotation");
    Put(out, "Comment", a.annotation);
    out += "</CustomerReview>";
  }
  out += "</Reviews>";
}

void PutRecord(std::string& out, const Album& a, const std::string& locale, const std::string& host) {
  // An album's MBID is checked to be one (IsMbid): nothing to escape.
  out += "<Details url=\"https://musicbrainz.org/release/" + a.releaseId + "\">";
  Put(out, "Asin", a.asin);
  Put(out, "ProductName", a.title);
  Put(out, "Catalog", "Music");
  out += "<Artists>";
  Put(out, "Artist", a.artist);
  out += "</Artists>";
  if (!a.date.empty()) Put(out, "ReleaseDate", CatalogueDateText(a.date, locale));
  if (!a.label.empty()) Put(out, "Manufacturer", a.label);
  Put(out, "ImageUrlSmall", PictureAddress(host, a.asin, locale, PictureSize::kSmall));
  Put(out, "ImageUrlMedium", PictureAddress(host, a.asin, locale, PictureSize::kMedium));
  Put(out, "ImageUrlLarge", PictureAddress(host, a.asin, locale, PictureSize::kLarge));
  if (!a.tracks.empty()) {
    out += "<Tracks>";
    for (const std::string& track : a.tracks) Put(out, "Track", track);
    out += "</Tracks>";
  }
  if (!a.genres.empty()) {
    out += "<BrowseList>";
    // Only the first two genres are listed.
    for (size_t i = 0; i < a.genres.size() && i < 2; ++i) {
      out += "<BrowseNode>";
      Put(out, "BrowseName", a.genres[i]);
      out += "</BrowseNode>";
    }
    out += "</BrowseList>";
  }
  if (!a.format.empty()) Put(out, "Media", a.format);
  PutReviews(out, a);
  out += "</Details>\n";
}

}  // namespace

// Ceiling division. Zero albums give zero pages, so every page number is then out of range and
// AnswerPage returns the no-match answer.
int TotalPages(size_t albums) { return static_cast<int>((albums + kAlbumsPerPage - 1) / kAlbumsPerPage); }

std::string NoMatchAnswer() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ProductInfo><ErrorMsg>There are no exact matches for the "
         "search.</ErrorMsg></ProductInfo>\n";
}

std::string AnswerPage(const std::vector<Album>& albums, const std::string& locale, int page, const std::string& host) {
  const int total = TotalPages(albums.size());
  // Page numbers start at 1.
  if (page < 1 || page > total) return NoMatchAnswer();
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ProductInfo>\n";
  Put(out, "TotalResults", std::to_string(albums.size()));
  Put(out, "TotalPages", std::to_string(total));
  out += "\n";
  // Page p covers album indexes (p-1)*kAlbumsPerPage up to, but not including, p*kAlbumsPerPage.
  // The last page may be shorter.
  const size_t first = static_cast<size_t>(page - 1) * kAlbumsPerPage;
  for (size_t i = first; i < albums.size() && i < first + kAlbumsPerPage; ++i) PutRecord(out, albums[i], locale, host);
  return out + "</ProductInfo>\n";
}

std::string PictureAddress(const std::string& host, const std::string& asin, const std::string& locale, PictureSize size) {
  return "http://" + host + "/images/P/" + asin + "." + StoreCode(locale) + "." + SizeCode(size) + ".jpg";
}

bool ParsePictureName(const std::string& name, std::string& asin, PictureSize& size) {
  // <ten letters and digits>.<two digits>.<size>.jpg
  if (name.size() < 10 + 4 + 4 || name.compare(name.size() - 4, 4, ".jpg") != 0 || name[10] != '.' || name[13] != '.') {
    return false;
  }
  for (size_t i = 0; i < 10; ++i) {
    const char c = name[i];
    // Only digits and upper-case letters are allowed, which matches what MakeAsin returns.
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
  }
  const std::string store = name.substr(11, 2);
  if (store != "01" && store != "02" && store != "03") return false;
  // Example: "M000000011.02.MZZZZZZZ.jpg" yields the ASIN "M000000011" and kMedium. The store code
  // is checked but not returned.
  const std::string code = name.substr(14, name.size() - 14 - 4);
  for (const PictureSize s : {PictureSize::kSmall, PictureSize::kMedium, PictureSize::kLarge}) {
    if (code == SizeCode(s)) {
      asin = name.substr(0, 10);
      size = s;
      return true;
    }
  }
  return false;
}

}  // namespace gateway
