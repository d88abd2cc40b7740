/*
 * Tests Registrar, which carries out registry scripts, against a scratch key under
 * HKEY_CURRENT_USER that is mapped to the HKCR root, so the real classes stay untouched. SetUp
 * gives each test a freshly created, empty scratch key and TearDown deletes the tree again; the
 * helpers read and create keys relative to it. The cases cover writing, ForceRemove replacing a
 * key whole, unregistration removing only what the script owns, refusal of bad scripts, roots and
 * resources, the program's own script resources, and the quoting done by ServerCommand.
 */
#include "app/registrar_win.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/com_server_win.h"
#include "res/resource.h"

namespace {

constexpr char kScratch[] = "Software\\CorvantisRegistrarTest";

constexpr char kScript[] = R"(
HKCR
{
	NoRemove Parent
	{
		ForceRemove Whole = s 'w'
		{
			Inner = s 'i'
		}
		Plain = s 'p'
		{
			val Named = s '%NAME%'
			Leaf = s 'l'
		}
	}
}
)";

// Scripts run on a scratch key that stands in for HKEY_CLASSES_ROOT.
class RegistrarTest : public testing::Test {
 protected:
  void SetUp() override {
    // Deleting first clears whatever an interrupted earlier run left behind, so each test starts
    // from an empty key.
    RegDeleteTreeA(HKEY_CURRENT_USER, kScratch);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kScratch, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root_, nullptr),
              ERROR_SUCCESS);
    // Scripts naming HKCR write under root_; a root that was not mapped, such as HKLM, is refused.
    registrar_.MapRoot("HKCR", root_);
  }
  void TearDown() override {
    RegCloseKey(root_);
    RegDeleteTreeA(HKEY_CURRENT_USER, kScratch);
  }

  bool Exists(const std::string& key) const {
    HKEY opened;
    if (RegOpenKeyExA(root_, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
  }
  std::optional<std::string> Text(const std::string& key, const char* value = nullptr) const {
    char data[512];
    DWORD size = sizeof data;
    // RRF_RT_REG_SZ accepts only text values; a missing key, a missing value or another type gives
    // nullopt, and a null value name reads the default value.
    if (RegGetValueA(root_, key.c_str(), value, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    return std::string(data);
  }
  void AddKey(const std::string& key) const {
    HKEY created;
    ASSERT_EQ(RegCreateKeyExA(root_, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(created);
  }

  HKEY root_ = nullptr;
  // Supplies %NAME% in kScript, which then reads as "named value".
  Registrar registrar_{{{"NAME", "named value"}}};
};

TEST_F(RegistrarTest, RegistrationWritesEveryKeyAndValue) {
  ASSERT_TRUE(registrar_.Run(kScript, true));
  EXPECT_EQ(Text("Parent\\Whole"), "w");
  EXPECT_EQ(Text("Parent\\Whole\\Inner"), "i");
  EXPECT_EQ(Text("Parent\\Plain"), "p");
  EXPECT_EQ(Text("Parent\\Plain", "Named"), "named value");
  EXPECT_EQ(Text("Parent\\Plain\\Leaf"), "l");
}

TEST_F(RegistrarTest, RegistrationReplacesForceRemoveKeysWhole) {
  // Stale sits under a ForceRemove key and Foreign under a plain one; only the first is swept away
  // by registration.
  AddKey("Parent\\Whole\\Stale");
  AddKey("Parent\\Plain\\Foreign");
  ASSERT_TRUE(registrar_.Run(kScript, true));
  EXPECT_FALSE(Exists("Parent\\Whole\\Stale"));
  EXPECT_TRUE(Exists("Parent\\Plain\\Foreign"));
}

TEST_F(RegistrarTest, UnregistrationRemovesWhatTheScriptOwnsAndKeepsTheRest) {
  ASSERT_TRUE(registrar_.Run(kScript, true));
  AddKey("Parent\\Whole\\Added");    // goes with its ForceRemove key
  AddKey("Parent\\Plain\\Foreign");  // keeps its plain parent alive
  AddKey("Parent\\Neighbour");
  ASSERT_TRUE(registrar_.Run(kScript, false));
  EXPECT_FALSE(Exists("Parent\\Whole"));
  EXPECT_TRUE(Exists("Parent\\Plain\\Foreign"));
  EXPECT_FALSE(Exists("Parent\\Plain\\Leaf"));
  EXPECT_FALSE(Text("Parent\\Plain", "Named"));
  EXPECT_TRUE(Exists("Parent\\Neighbour"));
}

TEST_F(RegistrarTest, UnregistrationRemovesEmptiedKeysButNeverNoRemoveKeys) {
  ASSERT_TRUE(registrar_.Run(kScript, true));
  ASSERT_TRUE(registrar_.Run(kScript, false));
  EXPECT_FALSE(Exists("Parent\\Plain"));
  EXPECT_TRUE(Exists("Parent"));
  EXPECT_TRUE(registrar_.Run(kScript, false));  // nothing left to remove is no failure
}

TEST_F(RegistrarTest, RefusesScriptsItCannotCarryOut) {
  EXPECT_FALSE(registrar_.Run("HKCR { Key = s '%UNKNOWN%' }", true));
  EXPECT_FALSE(registrar_.Run("HKLM { Key = s 'x' }", true));  // a root it was not given
  // Neither refused script may leave Key behind, so a refusal comes before any write.
  EXPECT_FALSE(Exists("Key"));
  EXPECT_FALSE(registrar_.RunResource(9999, true));
}

TEST_F(RegistrarTest, TheProgramsScriptsRegisterTheClassUnderItsPath) {
  Registrar program({{"MODULE", ServerCommand("C:\\Program Files\\Corvantis\\corvantis.exe")},
                     {"APPID", "{A}"},
                     {"CLSID", "{C}"},
                     {"LIBID", "{L}"}});
  program.MapRoot("HKCR", root_);
  ASSERT_TRUE(program.RunResource(IDR_APPID_SCRIPT, true));
  ASSERT_TRUE(program.RunResource(IDR_CLASS_SCRIPT, true));
  // The path has a space, so ServerCommand quotes it, and the quotes reach LocalServer32 through
  // %MODULE%.
  EXPECT_EQ(Text("CLSID\\{C}\\LocalServer32"), "\"C:\\Program Files\\Corvantis\\corvantis.exe\"");
  EXPECT_EQ(Text("AppID\\corvantis.EXE", "AppID"), "{A}");
  ASSERT_TRUE(program.RunResource(IDR_CLASS_SCRIPT, false));
  ASSERT_TRUE(program.RunResource(IDR_APPID_SCRIPT, false));
  EXPECT_FALSE(Exists("CLSID\\{C}"));
  EXPECT_FALSE(Exists("corvantis.anAtl"));
  EXPECT_FALSE(Exists("AppID\\{A}"));
  // The shared CLSID and AppID parents survive the unregistration of both scripts.
  EXPECT_TRUE(Exists("CLSID"));
  EXPECT_TRUE(Exists("AppID"));
}

TEST(ServerCommand, QuotesAPathWithSpaces) {
  // A path without spaces stays unquoted.
  EXPECT_EQ(ServerCommand("C:\\a\\corvantis.exe"), "C:\\a\\corvantis.exe");
  EXPECT_EQ(ServerCommand("C:\\a b\\corvantis.exe"), "\"C:\\a b\\corvantis.exe\"");
}

}  // namespace
