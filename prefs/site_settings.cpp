/*
 * Builds the service settings in layers: the member defaults, then matching keys from the ini
 * text, then environment variables, so a later layer wins over an earlier one for the same key.
 */
#include "prefs/site_settings.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "base/files.h"

namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

}  // namespace

void CSiteSettings::ApplyIni(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    // A line is skipped when, once trimmed, it starts with '#', or when it has no '='. The key
    // ends at the first '=', so a value may itself contain '='. Unknown keys are ignored, and for
    // a repeated key the last line wins.
    if (Trim(line).rfind('#', 0) == 0 || eq == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, eq));
    for (const auto& [name, member] : kSiteSettingKeys) {
      if (key == name) this->*member = Trim(line.substr(eq + 1));
    }
  }
}

void CSiteSettings::ApplyEnvironment(const std::function<const char*(const char*)>& getenv) {
  for (const auto& [name, member] : kSiteSettingKeys) {
    std::string var = "CORVANTIS_";
    // Example: "store_host" becomes CORVANTIS_STORE_HOST. A variable that is set but empty still
    // replaces the value with "".
    for (const char* p = name; *p; ++p) var.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(*p))));
    if (const char* value = getenv(var.c_str())) this->*member = value;
  }
}

CSiteSettings CSiteSettings::Load(const std::string& iniPath) {
  CSiteSettings s;
  std::string ini;
  if (files::ReadWholeFile(iniPath, ini)) s.ApplyIni(ini);
  s.ApplyEnvironment([](const char* name) { return std::getenv(name); });
  return s;
}
