#pragma once
// Addresses and keys of the outside services the program talks to. They are settings, not
// literals in the code: "corvantis.ini" beside the program and CORVANTIS_* environment
// variables override the defaults, which is how tests and the demo point the program at
// the stand-in servers on loopback. The developer token is a credential: never log or show it.
#include <functional>
#include <string>
#include <utility>

struct CSiteSettings {
  std::string catalogueHostUs = "xml.amazon.com";
  std::string catalogueHostEurope = "xml-eu.amazon.com";
  std::string associateTag = "corvantis03-20";
  std::string developerToken = "XBRW7TT3QHNMU";
  std::string ownServerBase = "http://www.corvantis.net/";
  std::string storeHost = "www.amazon.com";
  std::string searchHost = "www.google.com";
  // The sites the lyrics and biography searches are narrowed to, with the names their menu
  // items show ("Lyrics from <name>", "Biography from <name>").
  std::string lyricsSiteAHost = "www.lyrics.com";
  std::string lyricsSiteAName = "lyrics.com";
  std::string lyricsSiteBHost = "www.songlyrics.com";
  std::string lyricsSiteBName = "songlyrics.com";
  std::string encyclopediaHost = "en.wikipedia.org";
  std::string encyclopediaName = "Wikipedia";

  // Applies "key = value" lines (keys as in kSiteSettingKeys; '#' starts a comment).
  void ApplyIni(const std::string& text);
  // Applies CORVANTIS_<KEY> variables (upper-case key) through the given lookup.
  void ApplyEnvironment(const std::function<const char*(const char*)>& getenv);
  // Defaults, then the file at iniPath when it exists, then the process environment.
  static CSiteSettings Load(const std::string& iniPath);

  // The program's own web site, opened by "Visit Website".
  std::string WebsiteUrl() const { return ownServerBase; }
};

inline constexpr const char* kSiteSettingsFileName = "corvantis.ini";

// Each setting's key in the file; the environment variable is CORVANTIS_ and the key in capitals.
inline constexpr std::pair<const char*, std::string CSiteSettings::*> kSiteSettingKeys[] = {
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
