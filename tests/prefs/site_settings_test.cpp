/*
 * Tests for CSiteSettings, which starts from built-in defaults. ApplyIni overlays them with
 * trimmed "key = value" lines, and ApplyEnvironment overlays them again with CORVANTIS_ variables
 * fetched through a lookup callback. Load reads the file at a path when it exists and then applies
 * the process environment, so each later source wins over the earlier ones.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "prefs/site_settings.h"
#include "tests/support/test_support.h"

namespace {

TEST(SiteSettings, DefaultsThenFileThenEnvironment) {
  CSiteSettings s;
  EXPECT_EQ(s.associateTag, "corvantis03-20");
  EXPECT_EQ(s.developerToken, "XBRW7TT3QHNMU");

  // The text mixes a comment line, spaces around the key and value, an unknown key, a line with no
  // '=' and a CRLF ending. Only the two known keys change, and the trailing '\r' is trimmed away.
  s.ApplyIni("# stand-ins on loopback\n catalogue_host_us = 127.0.0.1:8080 \nunknown=1\nno equals sign\n"
             "own_server_base=http://127.0.0.1:8080/own/\r\n");
  EXPECT_EQ(s.catalogueHostUs, "127.0.0.1:8080");
  EXPECT_EQ(s.ownServerBase, "http://127.0.0.1:8080/own/");
  // A key the text does not name keeps its default.
  EXPECT_EQ(s.catalogueHostEurope, "xml-eu.amazon.com");

  const std::map<std::string, std::string> env = {{"CORVANTIS_CATALOGUE_HOST_US", "127.0.0.1:9000"},
                                                  {"CORVANTIS_DEVELOPER_TOKEN", "T"}};
  // The lookup stands in for getenv: it returns null for a name not in the map, and its strings
  // stay valid while env lives.
  s.ApplyEnvironment([&](const char* name) {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(s.catalogueHostUs, "127.0.0.1:9000");
  EXPECT_EQ(s.developerToken, "T");
  // The map has no variable for this setting, so the value from the file survives.
  EXPECT_EQ(s.ownServerBase, "http://127.0.0.1:8080/own/");
}

TEST(SiteSettings, SearchSitesAndTheirNamesAreSettings) {
  CSiteSettings s;
  s.ApplyIni("lyrics_site_a_host = a.test\nlyrics_site_a_name = Site A\nlyrics_site_b_host=b.test\n"
             "lyrics_site_b_name=Site B\nencyclopedia_host = wiki.test\nencyclopedia_name = The Wiki\n");
  EXPECT_EQ(s.lyricsSiteAHost, "a.test");
  EXPECT_EQ(s.lyricsSiteAName, "Site A");
  EXPECT_EQ(s.lyricsSiteBHost, "b.test");
  EXPECT_EQ(s.lyricsSiteBName, "Site B");
  EXPECT_EQ(s.encyclopediaHost, "wiki.test");
  EXPECT_EQ(s.encyclopediaName, "The Wiki");
}

TEST(SiteSettings, LoadReadsTheFileWhenPresent) {
  testing_support::TempDir dir;
  const std::string ini = dir.File(kSiteSettingsFileName);
  // With no file at the path, Load gives the defaults rather than failing.
  EXPECT_EQ(CSiteSettings::Load(ini).storeHost, "www.amazon.com");
  testing_support::WriteFileBytes(ini, "store_host=127.0.0.1:1\n");
  EXPECT_EQ(CSiteSettings::Load(ini).storeHost, "127.0.0.1:1");
}

#ifdef _WIN32
// Under Windows an empty value removes the variable, so a null value maps to "".
void SetVariable(const char* name, const char* value) { _putenv_s(name, value ? value : ""); }
#else
void SetVariable(const char* name, const char* value) {
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}
#endif

// A process environment variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // The text getenv points to may change with the next environment update, so it is copied
    // before SetVariable runs.
    if (const char* old = std::getenv(name)) old_ = old;
    SetVariable(name, value);
  }
  // A variable that did not exist before is removed again rather than left empty.
  ~ScopedVariable() { SetVariable(name_.c_str(), old_ ? old_->c_str() : nullptr); }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

TEST(SiteSettings, TheEnvironmentWinsOverTheFile) {
  testing_support::TempDir dir;
  const std::string ini = dir.File(kSiteSettingsFileName);
  testing_support::WriteFileBytes(ini, "catalogue_host_us = 127.0.0.1:1\nstore_host = 127.0.0.1:2\n");
  // Declared before Load, so the variable is set while Load runs and restored when the test ends.
  const ScopedVariable catalogue("CORVANTIS_CATALOGUE_HOST_US", "127.0.0.1:9000");
  const CSiteSettings s = CSiteSettings::Load(ini);
  EXPECT_EQ(s.catalogueHostUs, "127.0.0.1:9000");
  EXPECT_EQ(s.storeHost, "127.0.0.1:2") << "what the environment leaves alone comes from the file";
}

}  // namespace
