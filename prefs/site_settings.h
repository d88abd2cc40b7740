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
