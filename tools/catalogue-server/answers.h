#pragma once
// The catalogue's XML answers, laid out as the real heavy music answers were: the request's
// arguments, TotalResults and TotalPages, then ten Details records a page with their
// elements in the real order.
#include <string>
#include <utility>
#include <vector>

#include "catalogue.h"

namespace standin {

// Decoded query keys and values, in the order they came.
using QueryArgs = std::vector<std::pair<std::string, std::string>>;

struct AnswerContext {
  std::string host;  // "127.0.0.1:8080": the picture and product addresses point back here
  std::string userAgent;
};

inline constexpr int kRecordsPerPage = 10;

// The answer to "/onca/xml3?" with the keys t, dev-t, f=xml, mode=music, type=heavy, an
// optional locale (us, uk, de), ArtistSearch or SimilaritySearch, and page (from 1). A search
// that finds nothing, or a page past the last, gets the catalogue's no-match answer; a query
// that lacks a key or has a wrong value gets an error answer.
std::string AnswerCatalogueQuery(const Catalogue& catalogue, const QueryArgs& args, const AnswerContext& context);

// The store's price text: "$13.99", "£9.79", "EUR 15,39".
std::string PriceText(double dollars, const std::string& locale);

}  // namespace standin
