/*
 * Checks the fields of a report or buy request, already decoded into pairs, and fills a Report.
 * Collect first refuses unknown or repeated keys; then each field is checked in turn, and the
 * first failure's reason is returned. An empty string means the Report was filled.
 */
#include "report.h"

#include <map>
#include <vector>

#include "base/text.h"

namespace own_server {

namespace {

// Each allowed key's value, or the reason the pairs are refused.
std::string Collect(const QueryPairs& pairs, const std::vector<std::string>& keys, std::map<std::string, std::string>& values) {
  // values is filled as the pairs are checked, so a refusal leaves it partly filled.
  for (const auto& [key, value] : pairs) {
    bool known = false;
    for (const std::string& k : keys) known = known || k == key;
    if (!known) return "unknown field";
    if (!values.emplace(key, value).second) return "repeated field " + key;
  }
  return "";
}

// Bytes from 0x80 up pass, since the text is later converted with text::Utf8FromAnsi; only bytes
// below 0x20 and 0x7F are refused.
std::string CheckText(const std::string& name, const std::string& value) {
  if (value.size() > kMaxTextBytes) return name + " longer than " + std::to_string(kMaxTextBytes) + " bytes";
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return name + " holds a control character";
  }
  return "";
}

}  // namespace

// Exactly ten characters, upper-case ASCII letters and digits only; lower case fails.
bool IsAsin(std::string_view text) {
  if (text.size() != 10) return false;
  for (const char c : text) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

std::string ParseReport(const QueryPairs& pairs, Report& report) {
  std::map<std::string, std::string> v;
  std::string why = Collect(pairs, {"title", "asin", "artist", "preview"}, v);
  if (!why.empty()) return why;
  // Unknown and repeated keys were already refused, so fewer than four values means a field is
  // missing.
  if (v.size() != 4) return "title, asin, artist and preview are all needed";
  if (!IsAsin(v["asin"])) return "asin is not ten upper-case letters and digits";
  if (v["preview"] != "0" && v["preview"] != "1") return "preview is neither 0 nor 1";
  for (const char* name : {"title", "artist"}) {
    why = CheckText(name, v[name]);
    if (!why.empty()) return why;
  }
  report.asin = v["asin"];
  report.title = text::Utf8FromAnsi(v["title"]);
  report.artist = text::Utf8FromAnsi(v["artist"]);
  report.preview = v["preview"] == "1";
  return "";
}

std::string ParseBuy(const QueryPairs& pairs, Report& buy) {
  std::map<std::string, std::string> v;
  std::string why = Collect(pairs, {"album", "asin", "artist"}, v);
  if (!why.empty()) return why;
  // There is no count check here: a missing asin reads as empty and fails IsAsin, while a missing
  // album or artist reads as empty text and passes.
  if (!IsAsin(v["asin"])) return "asin is not ten upper-case letters and digits";
  for (const char* name : {"album", "artist"}) {
    why = CheckText(name, v[name]);
    if (!why.empty()) return why;
  }
  buy.asin = v["asin"];
  buy.title = text::Utf8FromAnsi(v["album"]);
  buy.artist = text::Utf8FromAnsi(v["artist"]);
  return "";
}

}  // namespace own_server
