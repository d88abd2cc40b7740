// libFuzzer target for the site-settings file ("corvantis.ini"): any text must apply without a
// crash or a sanitizer report, every value it sets is one trimmed line, and a setting whose key
// the text does not name keeps its default.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "prefs/site_settings.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

bool IsOneTrimmedLine(const std::string& value) {
  if (value.find('\n') != std::string::npos) return false;
  return value.empty() || (!std::isspace(static_cast<unsigned char>(value.front())) &&
                           !std::isspace(static_cast<unsigned char>(value.back())));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const CSiteSettings defaults;
  CSiteSettings read;
  read.ApplyIni(text);
  for (const auto& [key, member] : kSiteSettingKeys) {
    const std::string& value = read.*member;
    Require(IsOneTrimmedLine(value));
    if (text.find(key) == std::string::npos) Require(value == defaults.*member);
  }
  return 0;
}
