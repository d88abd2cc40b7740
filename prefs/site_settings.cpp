#include "prefs/site_settings.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "base/files.h"

namespace {

using Member = std::string CSiteSettings::*;
const std::pair<const char*, Member> kKeys[] = {
    {"catalogue_host_us", &CSiteSettings::catalogueHostUs},
    {"catalogue_host_europe", &CSiteSettings::catalogueHostEurope},
    {"associate_tag", &CSiteSettings::associateTag},
    {"developer_token", &CSiteSettings::developerToken},
    {"own_server_base", &CSiteSettings::ownServerBase},
    {"store_host", &CSiteSettings::storeHost},
    {"search_host", &CSiteSettings::searchHost},
    {"lyrics_site_a_host", &CSiteSettings::lyricsSiteAHost},
    {"lyrics_site_a_name", &CSiteSettings::lyricsSiteAName},
    {"lyrics_site_b_host", &CSiteSettings::lyricsSiteBHost},
    {"lyrics_site_b_name", &CSiteSettings::lyricsSiteBName},
    {"encyclopedia_host", &CSiteSettings::encyclopediaHost},
    {"encyclopedia_name", &CSiteSettings::encyclopediaName},
};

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
    if (Trim(line).rfind('#', 0) == 0 || eq == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, eq));
    for (const auto& [name, member] : kKeys) {
      if (key == name) this->*member = Trim(line.substr(eq + 1));
    }
  }
}

void CSiteSettings::ApplyEnvironment(const std::function<const char*(const char*)>& getenv) {
  for (const auto& [name, member] : kKeys) {
    std::string var = "CORVANTIS_";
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
