// corvantis.exe as a COM local server: registration switches and activation by a client.
#include <windows.h>

#include <gtest/gtest.h>
#include <ole2.h>

#include <optional>
#include <string>

#include "corvantis_idl.h"
#include "tests/app/program.h"
#include "tests/support/test_support.h"

namespace {

constexpr char kAppId[] = "{E0994E4C-B495-40C0-A8E3-ADBC585E62F0}";
constexpr char kClsid[] = "{ABDA6F88-F03A-42E1-8802-40D63425CE53}";
constexpr char kLibid[] = "{35C60602-36B5-435F-B8D1-903914183E1D}";

constexpr char kIid[] = "{6B859C37-6606-4493-8F96-1A6DAA5442F5}";
constexpr char kUniversalMarshaller[] = "{00020424-0000-0000-C000-000000000046}";

// Joins two key names with a backslash, and an empty second part gives the first alone:
// Key("CLSID", "{C}") is CLSID\{C}.
std::string Key(const std::string& a, const std::string& b = "") { return b.empty() ? a : a + "\\" + b; }

// A classes key: HKEY_CLASSES_ROOT, or the machine's or the user's classes named by their path.
struct Classes {
  HKEY root;
  std::string path;

  // With an empty path the key is relative to root itself, which is how kClassesRoot reads the
  // merged HKEY_CLASSES_ROOT view.
  std::string Full(const std::string& key) const { return path.empty() ? key : Key(path, key); }
  bool Exists(const std::string& key) const {
    HKEY opened;
    if (RegOpenKeyExA(root, Full(key).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
  }
  std::optional<std::string> Text(const std::string& key, const char* value) const {
    char data[1024];
    DWORD size = sizeof data;
    if (RegGetValueA(root, Full(key).c_str(), value, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    return std::string(data);
  }
};

const Classes kClassesRoot{HKEY_CLASSES_ROOT, ""};
const Classes kMachineClasses{HKEY_LOCAL_MACHINE, "Software\\Classes"};
const Classes kUserClasses{HKEY_CURRENT_USER, "Software\\Classes"};

// Runs the program with a registration switch; its exit code.
std::optional<DWORD> RunWith(const std::string& switches) {
  // Each run gets its own temporary working folder; a run still going after 30 s gives nullopt,
  // which fails the == 0 checks, and the Program destructor then ends it.
  testing_support::TempDir folder;
  Program program(switches, folder.path().string());
  return program.WaitForExit(30000);
}

const std::string kClassKey = Key("CLSID", kClsid);

// Every key the registration owns; each goes on unregistration.
const std::string kOwnedKeys[] = {Key("AppID", kAppId),  Key("AppID", "corvantis.EXE"), "corvantis.anAtl.1",
                                  "corvantis.anAtl",     kClassKey,                     Key("TypeLib", kLibid),
                                  Key("Interface", kIid)};

TEST(Registration, EachScopeWritesTheClassIntoItsOwnClassesAndRemovesItLeavingTheParents) {
  struct Scope {
    const char* registration;
    const char* unregistration;
    Classes written;  // where the keys go
    Classes spared;   // where none of them may appear
  };
  // The machine's registration writes through HKEY_CLASSES_ROOT; the per-user one only into
  // the user's classes, which an account without administrator rights may write.
  const Scope scopes[] = {
      {"/RegServer", "-UnregServer", kClassesRoot, kUserClasses},
      {"/RegServerPerUser", "-UnregServerPerUser", kUserClasses, kMachineClasses},
  };
  // Each scope runs a full cycle: register, check every written value, check the other classes
  // stay clean, unregister, then check that the owned keys are gone and the shared parents remain.
  for (const Scope& scope : scopes) {
    SCOPED_TRACE(scope.registration);
    const Classes& classes = scope.written;
    ASSERT_EQ(RunWith(scope.registration), 0u);
    struct Entry {
      std::string key;
      const char* value;
      std::string data;
    };
    const Entry entries[] = {
        {Key("AppID", kAppId), nullptr, "corvantis"},
        {Key("AppID", "corvantis.EXE"), "AppID", kAppId},
        {"corvantis.anAtl.1", nullptr, "anAtl Class"},
        {Key("corvantis.anAtl.1", "CLSID"), nullptr, kClsid},
        {"corvantis.anAtl", nullptr, "anAtl Class"},
        {Key("corvantis.anAtl", "CLSID"), nullptr, kClsid},
        {Key("corvantis.anAtl", "CurVer"), nullptr, "corvantis.anAtl.1"},
        {kClassKey, nullptr, "anAtl Class"},
        {kClassKey, "AppID", kAppId},
        {Key(kClassKey, "ProgID"), nullptr, "corvantis.anAtl.1"},
        {Key(kClassKey, "VersionIndependentProgID"), nullptr, "corvantis.anAtl"},
        {Key(kClassKey, "TypeLib"), nullptr, kLibid},
        {Key(Key("TypeLib", kLibid), "1.0"), nullptr, "corvantis 1.0 Type Library"},
        {Key(Key("Interface", kIid), "TypeLib"), nullptr, kLibid},
        {Key(Key("Interface", kIid), "ProxyStubClsid32"), nullptr, kUniversalMarshaller},
    };
    for (const Entry& e : entries) {
      // A null value name reads the key's default value; on failure the message names the key and
      // the value.
      EXPECT_EQ(classes.Text(e.key, e.value), e.data) << e.key << " " << (e.value ? e.value : "(default)");
    }
    EXPECT_TRUE(classes.Exists(Key(kClassKey, "Programmable")));
    const auto server = classes.Text(Key(kClassKey, "LocalServer32"), nullptr);
    ASSERT_TRUE(server);
    // Compared without letter case against the path the program sees as its own.
    EXPECT_EQ(_stricmp(server->c_str(), ProgramPath().c_str()), 0) << *server;
    const auto library = classes.Text(Key("TypeLib", kLibid) + "\\1.0\\0\\win64", nullptr);
    ASSERT_TRUE(library);
    EXPECT_EQ(_stricmp(library->c_str(), ProgramPath().c_str()), 0) << *library;
    // spared is the user's classes for the machine scope and the machine's classes for the
    // per-user scope.
    for (const std::string& key : kOwnedKeys) EXPECT_FALSE(scope.spared.Exists(key)) << key;

    ASSERT_EQ(RunWith(scope.unregistration), 0u);
    for (const std::string& gone : kOwnedKeys) EXPECT_FALSE(classes.Exists(gone)) << gone;
    // Unregistration removes only the owned keys, never the shared AppID and CLSID parents.
    EXPECT_TRUE(classes.Exists("AppID"));
    EXPECT_TRUE(classes.Exists("CLSID"));
  }
}

TEST(Registration, AClientReachesTheServerStartedWithEmbedding) {
  // Both the '-' and the '/' spelling of the switches are used across these tests, and each is
  // expected to exit with 0.
  ASSERT_EQ(RunWith("-RegServer"), 0u);
  // No corvantis.exe may run yet, so the single one found later is the server that COM started.
  ASSERT_TRUE(ProcessesNamed("corvantis.exe").empty());
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  CLSID clsid{};
  // The ProgID resolves through the keys just registered to the CLSID that the IDL header
  // declares.
  ASSERT_EQ(CLSIDFromProgID(L"corvantis.anAtl", &clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_anAtl));

  IUnknown* object = nullptr;
  // CLSCTX_LOCAL_SERVER asks for an out-of-process object, so COM starts the registered
  // LocalServer32 command with the Embedding switch.
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
            S_OK);
  IanAtl* typed = nullptr;  // marshalled through the registered type library
  EXPECT_EQ(object->QueryInterface(IID_IanAtl, reinterpret_cast<void**>(&typed)), S_OK);
  if (typed) typed->Release();

  const auto servers = ProcessesNamed("corvantis.exe");
  ASSERT_EQ(servers.size(), 1u);
  EXPECT_TRUE(WindowsOf(servers[0]).empty());  // no main window, and nothing to own a tray icon
  // Opened before the release, so the handle is held while the server still runs and its exit can
  // be waited on.
  const HANDLE server = OpenProcess(SYNCHRONIZE, FALSE, servers[0]);
  object->Release();
  // A server started only for clients ends with its last object.
  EXPECT_EQ(WaitForSingleObject(server, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(server);
  CoUninitialize();
  // Removes the registration made at the start of this test.
  EXPECT_EQ(RunWith("-UnregServer"), 0u);
}

}  // namespace
