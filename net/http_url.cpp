#include <cctype>

#include "net/http_session.h"

namespace net {

namespace {

bool IsPlainText(std::string_view s) {
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    // Space, control characters and DEL are rejected; bytes above 0x7F pass.
    if (u <= 0x20 || u == 0x7F) return false;
  }
  return true;
}

bool StartsWithHttp(std::string_view url) {
  constexpr std::string_view kScheme = "http://";
  if (url.size() < kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
  }
  return true;
}

bool ParsePort(std::string_view digits, uint16_t& port) {
  // Five digits at most keep value under 100000, so it cannot overflow; leading zeros pass,
  // "00080" giving 80.
  if (digits.empty() || digits.size() > 5) return false;
  unsigned value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

bool SplitHttpUrl(std::string_view url, HttpTarget& target) {
  if (!StartsWithHttp(url) || !IsPlainText(url)) return false;
  const std::string_view rest = url.substr(7);
  const size_t authorityEnd = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, authorityEnd);
  if (authority.empty() || authority.find('@') != std::string_view::npos) return false;

  HttpTarget result;
  const size_t colon = authority.find(':');
  result.host = std::string(authority.substr(0, colon));
  if (result.host.empty()) return false;
  // "host:" with no digits fails in ParsePort.
  if (colon != std::string_view::npos && !ParsePort(authority.substr(colon + 1), result.port)) return false;

  std::string_view object = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  object = object.substr(0, object.find('#'));  // a fragment never goes to the server
  result.object = object.empty() || object[0] != '/' ? "/" + std::string(object) : std::string(object);
  // Target is assigned only on success and left untouched on every false return.
  target = std::move(result);
  return true;
}

}  // namespace net
