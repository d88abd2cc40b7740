#pragma once
// The query of a request, decoded strictly and in the order it was written.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace own_server {

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// "a=1&b=x%20y" into its pairs ('+' is a space). False for a malformed percent escape, so
// that nothing half-decoded is ever looked at.
bool ParseQuery(std::string_view query, QueryPairs& pairs);
// The query of a request target ("/p?a=1" gives "a=1").
std::string_view QueryOf(std::string_view target);

}  // namespace own_server
