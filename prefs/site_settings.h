#pragma once
// Addresses and keys of the outside services the program talks to. They are settings, not
// literals in the code: "corvantis.ini" beside the program and CORVANTIS_* environment
// variables override the defaults, which is how tests and the demo point the program at
// the stand-in servers on loopback. The developer token is a credential: never log or show it.
#include <functional>
#include <string>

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
