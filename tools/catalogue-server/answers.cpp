#include "answers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "catalogue/answer_dates.h"

namespace standin {

namespace {

// Used when the requested page lies past the last one. That includes every search that finds
// nothing, because zero results make zero pages.
constexpr char kNoMatch[] = "There are no exact matches for the search.";

// Element text as the catalogue escaped it: '&' and '<' only, review line breaks as "&lt;BR>"
// and paragraphs as "&lt;P>".
std::string Text(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '\n' && i + 1 < s.size() && s[i + 1] == '\n') {
      out += "&lt;P>";
      ++i;
    } else if (c == '\n') {
      out += "&lt;BR>";
    } else {
      out += c;
    }
  }
  return out;
}

// Escapes text for a double-quoted attribute value. Unlike Text, it also escapes the quote and
// leaves newlines as they are.
std::string Attribute(const std::string& s) {
  std::string out;
  for (const char c : s) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
  return out;
}

// Returns the value of the first pair whose key matches, so a repeated key keeps its first value.
// A missing key gives "" and sets *present to false, which lets callers tell an absent key from
// one given as empty.
std::string Value(const QueryArgs& args, const std::string& key, bool* present = nullptr) {
  for (const auto& [k, v] : args) {
    if (k == key) {
      if (present) *present = true;
      return v;
    }
  }
  if (present) *present = false;
  return {};
}

// Derives a 20-character identifier from the query alone, so the same arguments in the same order
// always get the same RequestID.
std::string RequestId(const QueryArgs& args) {
  uint64_t h = 1469598103934665603ULL;
  for (const auto& [k, v] : args) {
    // Hashes each key, value and separator byte by byte: the byte is xored in, then the state is
    // multiplied.
    for (const char c : k + "=" + v + "&") h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  }
  std::string id;
  // Each character comes from bits 33 and up of the state, reduced modulo the 36 symbols. Between
  // characters the state is stepped by a multiply-and-add.
  for (int i = 0; i < 20; ++i, h = h * 6364136223846793005ULL + 1442695040888963407ULL) {
    id += "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[(h >> 33) % 36];
  }
  return id;
}

std::string RequestBlock(const QueryArgs& args, const AnswerContext& context) {
  // UserAgent and RequestID come first, then every query argument in its original order, with both
  // name and value escaped.
  std::string out = "<Request><Args><Arg value=\"" + Attribute(context.userAgent) + "\" name=\"UserAgent\"></Arg>" +
                    "<Arg value=\"" + RequestId(args) + "\" name=\"RequestID\"></Arg>";
  for (const auto& [k, v] : args) out += "<Arg value=\"" + Attribute(v) + "\" name=\"" + Attribute(k) + "\"></Arg>";
  return out + "</Args></Request>";
}

std::string ErrorAnswer(const QueryArgs& args, const AnswerContext& context, const std::string& message) {
  // Error answers carry the request block and the message but no totals or records.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ProductInfo>" + RequestBlock(args, context) + "<ErrorMsg>" +
         Text(message) + "</ErrorMsg></ProductInfo>\n";
}

std::string Thousands(long n) {
  std::string digits = std::to_string(n);
  // Commas go in from the right every three digits. 1234567 has 7 digits, so commas are inserted
  // at 4 and then at 1, giving 1,234,567.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  return digits;
}

std::string Element(const char* indent, const char* tag, const std::string& text) {
  return std::string(indent) + "<" + tag + ">" + Text(text) + "</" + tag + ">\n";
}

// A list element of one child per value: <Tracks><Track>..</Track></Tracks>.
std::string List(const char* outer, const char* inner, const std::vector<std::string>& values) {
  // An empty list yields nothing at all rather than an empty outer element.
  if (values.empty()) return {};
  std::string out = std::string("      <") + outer + ">\n";
  for (const std::string& v : values) out += Element("         ", inner, v);
  return out + "      </" + outer + ">\n";
}

std::string Record(const Album& a, const std::string& locale, const QueryArgs& args, const AnswerContext& context) {
  // Picture addresses use store code 02 for uk, 03 for de and 01 otherwise. Each name ends in a
  // size code such as THUMBZZZ.jpg, the shape PictureForName takes apart.
  const std::string images = "http://" + context.host + "/images/P/" + a.asin + "." +
                             (locale == "uk" ? "02" : locale == "de" ? "03" : "01") + ".";
  // The product link repeats the query's t and dev-t values and writes its own ampersands as %26;
  // the whole link is then attribute-escaped.
  std::string out = "   <Details url=\"" +
                    Attribute("http://" + context.host + "/exec/obidos/ASIN/" + a.asin + "/" + Value(args, "t") +
                              "?dev-t=" + Value(args, "dev-t") + "%26camp=2025%26link_code=xm2") +
                    "\">\n";
  out += Element("      ", "Asin", a.asin);
  out += Element("      ", "ProductName", a.title);
  out += Element("      ", "Catalog", "Music");
  out += List("Artists", "Artist", a.artists);
  if (!a.released.empty()) out += Element("      ", "ReleaseDate", CatalogueDateText(a.released, locale));
  if (!a.label.empty()) out += Element("      ", "Manufacturer", a.label);
  out += Element("      ", "ImageUrlSmall", images + "THUMBZZZ.jpg");
  out += Element("      ", "ImageUrlMedium", images + "MZZZZZZZ.jpg");
  out += Element("      ", "ImageUrlLarge", images + "LZZZZZZZ.jpg");
  // The list price is derived from the stored price: 13.99 times 1.25 is 17.4875, floored to 17,
  // plus 0.98 gives 17.98. PriceText then converts that for the locale.
  out += Element("      ", "ListPrice", PriceText(std::floor(a.price * 1.25) + 0.98, locale));
  out += Element("      ", "OurPrice", PriceText(a.price, locale));
  // Used price and sales rank are left out unless they are above zero, matching the data's
  // convention that 0 means none.
  if (a.usedPrice > 0) out += Element("      ", "UsedPrice", PriceText(a.usedPrice, locale));
  if (a.salesRank > 0) out += Element("      ", "SalesRank", Thousands(a.salesRank));
  out += List("Tracks", "Track", a.tracks);
  if (!a.genres.empty()) {
    out += "      <BrowseList>\n";
    for (const std::string& g : a.genres) out += "         <BrowseNode>\n" + Element("            ", "BrowseName", g) + "         </BrowseNode>\n";
    out += "      </BrowseList>\n";
  }
  out += Element("      ", "Media", "Audio CD");
  out += List("Features", "Feature", a.features);
  out += Element("      ", "Availability", "Usually ships within 24 hours");
  if (!a.upc.empty()) out += Element("      ", "Upc", a.upc);
  if (!a.description.empty()) out += Element("      ", "ProductDescription", a.description);
  // The Reviews block appears only when there is a rating or written reviews. TotalCustomerReviews
  // is the stored count, which can differ from the number of reviews listed.
  if (!a.rating.empty() || !a.reviews.empty()) {
    out += "      <Reviews>\n";
    if (!a.rating.empty()) out += Element("         ", "AvgCustomerRating", a.rating);
    out += Element("         ", "TotalCustomerReviews", std::to_string(a.reviewCount));
    for (const Review& r : a.reviews) {
      out += "         <CustomerReview>\n" + Element("            ", "Rating", std::to_string(r.rating)) +
             Element("            ", "Summary", r.summary) + Element("            ", "Comment", r.comment) +
             "         </CustomerReview>\n";
    }
    out += "      </Reviews>\n";
  }
  out += List("SimilarProducts", "Product", a.similar);
  return out + "   </Details>\n";
}

// Why the query cannot be answered, or "" when it can.
std::string Problem(const QueryArgs& args) {
  // Checks run in a fixed order, and only the first failing one is reported.
  if (Value(args, "f") != "xml" || Value(args, "mode") != "music" || Value(args, "type") != "heavy") {
    return "This stand-in answers f=xml, mode=music and type=heavy only.";
  }
  if (Value(args, "t").empty() || Value(args, "dev-t").empty()) return "Your request lacks an associate tag or developer token.";
  const std::string locale = Value(args, "locale");
  if (!locale.empty() && locale != "us" && locale != "uk" && locale != "de") return "Unknown locale " + locale + ".";
  bool artist = false;
  bool similar = false;
  Value(args, "ArtistSearch", &artist);
  Value(args, "SimilaritySearch", &similar);
  // Rejects both a query with neither search key and one with both. Presence is what counts, so an
  // empty ArtistSearch value still counts as given.
  if (artist == similar) return "Your request needs exactly one of ArtistSearch and SimilaritySearch.";
  bool hasPage = false;
  const std::string page = Value(args, "page", &hasPage);
  char* end = nullptr;
  const long n = std::strtol(page.c_str(), &end, 10);
  // page is optional, but when given it must parse completely as a base-10 number from 1 to 9999.
  // So "", "2x" and "0" are rejected.
  if (hasPage && (page.empty() || *end != '\0' || n < 1 || n > 9999)) return "Invalid page " + page + ".";
  return {};
}

}  // namespace

std::string PriceText(double dollars, const std::string& locale) {
  // snprintf never writes past the 32 bytes; longer text is truncated.
  char buffer[32];
  if (locale == "uk") {
    // The uk price is the dollar price times 0.7, with two decimals after a pound sign: 13.99
    // gives 9.79.
    std::snprintf(buffer, sizeof buffer, "\xC2\xA3%.2f", dollars * 0.7);
  } else if (locale == "de") {
    // The de price is worked in whole cents so it can be printed with a decimal comma. For
    // example, 13.99 times 110 is 1538.9, which rounds to 1539 cents and prints as EUR 15,39.
    const long long cents = std::llround(dollars * 110);
    std::snprintf(buffer, sizeof buffer, "EUR %lld,%02lld", cents / 100, cents % 100);
  } else {
    std::snprintf(buffer, sizeof buffer, "$%.2f", dollars);
  }
  return buffer;
}


std::string AnswerCatalogueQuery(const Catalogue& catalogue, const QueryArgs& args, const AnswerContext& context) {
  const std::string problem = Problem(args);
  if (!problem.empty()) return ErrorAnswer(args, context, problem);

  // Problem has already made sure that exactly one search key is present, so when ArtistSearch is
  // absent the query is a SimilaritySearch.
  bool artist = false;
  const std::string artistText = Value(args, "ArtistSearch", &artist);
  const std::vector<const Album*> found =
      artist ? catalogue.ArtistSearch(artistText) : catalogue.SimilaritySearch(Value(args, "SimilaritySearch"));
  const std::string pageText = Value(args, "page");
  // atol is enough here because Problem has already accepted the page as a number from 1 to 9999.
  const size_t page = pageText.empty() ? 1 : static_cast<size_t>(std::atol(pageText.c_str()));
  // Pages round up: 23 albums at 10 a page make 3 pages. No albums make 0 pages, so even page 1 is
  // then past the last.
  const size_t totalPages = (found.size() + kRecordsPerPage - 1) / kRecordsPerPage;
  if (page > totalPages) return ErrorAnswer(args, context, kNoMatch);

  const std::string locale = Value(args, "locale");
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProductInfo xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:noNamespaceSchemaLocation=\"http://xml.amazon.com/schemas3/dev-heavy.xsd\">\n\n" +
      RequestBlock(args, context) + "   <TotalResults>" + std::to_string(found.size()) + "</TotalResults>\n" +
      "   <TotalPages>" + std::to_string(totalPages) + "</TotalPages>\n";
  // For page 3 of 23 albums, first is 20 and the loop emits albums 20 to 22. The bound on
  // found.size() stops a short last page.
  const size_t first = (page - 1) * kRecordsPerPage;
  for (size_t i = first; i < found.size() && i < first + kRecordsPerPage; ++i) {
    out += Record(*found[i], locale, args, context);
  }
  return out + "</ProductInfo>\n";
}

}  // namespace standin
