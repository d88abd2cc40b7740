/*
 * Builds test answers as one string. It writes the `TotalResults` count and the `TotalPages`
 * total, then one `Details` record per album with its elements in the order real answers use. Each
 * record carries a fixed date, price and single track. An empty picture leaves both picture
 * elements empty; otherwise the large one is the picture with "?large" appended.
 */
#pragma once
// Heavy catalogue answers made up for tests and benchmarks, in the element order of the
// real ones.
#include <string>
#include <vector>

namespace testing_support {

struct AnswerAlbum {
  std::string asin, title, artist, picture;
};

// `TotalResults` is the size of `albums`, whatever `totalPages` says.
inline std::string MakeAnswer(int totalPages, const std::vector<AnswerAlbum>& albums) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProductInfo>\n<TotalResults>" +
                    std::to_string(albums.size()) + "</TotalResults>\n<TotalPages>" + std::to_string(totalPages) +
                    "</TotalPages>\n";
  for (const AnswerAlbum& a : albums) {
    xml += "<Details url=\"http://store/" + a.asin + "\">\n<Asin>" + a.asin + "</Asin>\n<ProductName>" + a.title +
           "</ProductName>\n<Catalog>Music</Catalog>\n<Artists><Artist>" + a.artist +
           "</Artist></Artists>\n<ReleaseDate>1 May, 1999</ReleaseDate>\n<ImageUrlMedium>" + a.picture +
           "</ImageUrlMedium>\n<ImageUrlLarge>" + (a.picture.empty() ? "" : a.picture + "?large") +
           "</ImageUrlLarge>\n<OurPrice>$9.99</OurPrice>\n<Tracks><Track>One</Track></Tracks>\n</Details>\n";
  }
  return xml + "</ProductInfo>\n";
}

}  // namespace testing_support
