// The installer as a user runs it, silently: files, shortcut and COM class in place, the
// installed program working from its folder, and everything gone again after the uninstall.
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "tests/app/program.h"
#include "tests/app/search_server.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr char kReady[] = "Corvantis - Ready";
constexpr char kProgId[] = "corvantis.anAtl";
constexpr char kUserClasses[] = "Software\\Classes\\";

std::string Text(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Returns an empty path when SHGetKnownFolderPath fails; the string it returns is freed on both
// paths, and SetUp asserts the install folder came back non-empty.
fs::path KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  fs::path result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) result = path;
  CoTaskMemFree(path);
  return result;
}

// Reads a REG_SZ of up to 1024 bytes; a null value name reads the key's default value. A missing
// key, a wrong type or a longer value all give an empty string, so callers cannot tell absent from
// unreadable.
std::string RegistryText(HKEY root, const std::string& key, const char* value) {
  char data[1024] = "";
  DWORD size = sizeof data;
  if (RegGetValueA(root, key.c_str(), value, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS) return {};
  return data;
}

// The class's server as the user's classes give it, empty when the class is not registered there.
std::string RegisteredServer() {
  // Two lookups: the ProgID's CLSID default value gives the class id, then that class's
  // LocalServer32 default value gives the server's path.
  const std::string clsid = RegistryText(HKEY_CURRENT_USER, kUserClasses + std::string(kProgId) + "\\CLSID", nullptr);
  if (clsid.empty()) return {};
  return RegistryText(HKEY_CURRENT_USER, kUserClasses + ("CLSID\\" + clsid + "\\LocalServer32"), nullptr);
}

// Only opens and closes the key, so it checks that the key exists and looks at none of its values.
bool UserClassExists(const std::string& key) {
  HKEY opened;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, (kUserClasses + key).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

// Every key and value name below `key`, as paths ("key\\subkey" and "key\\subkey|value").
void CollectNames(HKEY key, const std::string& path, std::set<std::string>& names) {
  // Sized to the registry's limit on value name length and reused for subkey names. The size is
  // reset before each call because the enumeration functions overwrite it with the length copied.
  std::string name(16384, '\0');  // the longest value name
  for (DWORD i = 0;; ++i) {
    DWORD size = static_cast<DWORD>(name.size());
    if (RegEnumValueA(key, i, name.data(), &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.insert(path + "|" + name.substr(0, size));
  }
  for (DWORD i = 0;; ++i) {
    DWORD size = static_cast<DWORD>(name.size());
    if (RegEnumKeyExA(key, i, name.data(), &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // For example, path "HKLM" and subkey "SOFTWARE" give "HKLM\SOFTWARE", and a value "X" below
    // it gives "HKLM\SOFTWARE|X". The bar keeps value names apart from key names.
    const std::string subkey = path + "\\" + name.substr(0, size);
    names.insert(subkey);
    HKEY opened;
    // A subkey that cannot be opened for reading is still listed but not descended into, so the
    // before and after snapshots skip the same branches.
    if (RegOpenKeyExA(key, name.substr(0, size).c_str(), 0, KEY_READ, &opened) == ERROR_SUCCESS) {
      CollectNames(opened, subkey, names);
      RegCloseKey(opened);
    }
  }
}

// Only names are collected, so a changed value under a name that already existed does not show up
// as added.
std::set<std::string> MachineRegistryNames() {
  std::set<std::string> names;
  CollectNames(HKEY_LOCAL_MACHINE, "HKLM", names);
  return names;
}

// Returns ~0u if the process cannot start. If the two-minute wait runs out, the exit code read is
// STILL_ACTIVE, which is not 0, so the callers' asserts fail. An empty folder makes the child
// inherit the current directory.
DWORD RunAndWait(const std::string& command, const std::string& folder) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // CreateProcessA may write into its command line, so it gets a writable copy.
  std::string line = command;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.empty() ? nullptr : folder.c_str(),
                      &si, &pi)) {
    return ~0u;
  }
  WaitForSingleObject(pi.hProcess, 120000);
  DWORD code = ~0u;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

struct Shortcut {
  std::string target;
  std::string folder;
};

// Needs COM initialised, which SetUp does. Either field stays empty on any failure, and the test
// asserts both are non-empty before comparing them.
Shortcut ReadShortcut(const fs::path& link) {
  Shortcut result;
  IShellLinkA* shell = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&shell)))) {
    return result;
  }
  IPersistFile* file = nullptr;
  if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    if (SUCCEEDED(file->Load(link.wstring().c_str(), STGM_READ))) {
      char text[MAX_PATH] = "";
      if (SUCCEEDED(shell->GetPath(text, MAX_PATH, nullptr, 0))) result.target = text;
      if (SUCCEEDED(shell->GetWorkingDirectory(text, MAX_PATH))) result.folder = text;
    }
    file->Release();
  }
  shell->Release();
  return result;
}

// Polls 600 times at 100 ms, one minute in all.
bool WaitUntilGone(const fs::path& path) {
  for (int i = 0; i < 600; ++i) {
    if (!fs::exists(path)) return true;
    Sleep(100);
  }
  return false;
}

// Installs into the user's local application data folder. SetUp removes any earlier install and
// sends "/_control/reset" through Control, so each run starts without files from before.
class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    dir_ = KnownFolder(FOLDERID_LocalAppData) / "Corvantis";
    link_ = KnownFolder(FOLDERID_Programs) / "Corvantis" / "Corvantis.lnk";
    ASSERT_FALSE(dir_.empty());
    std::error_code ignored;
    // The error_code overload keeps a missing folder from throwing.
    fs::remove_all(dir_, ignored);
    Control("/_control/reset");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    CoUninitialize();
  }

  fs::path dir_;
  fs::path link_;
};

TEST_F(InstallTest, SilentInstallWorksFromTheShortcutAndSilentUninstallKeepsOnlyTheUsersData) {
  const std::set<std::string> machineBefore = MachineRegistryNames();
  ASSERT_EQ(RunAndWait("\"" + std::string(CORVANTIS_INSTALLER) + "\" /S", ""), 0u);
  // The install is the user's alone: the class is in the user's classes, and the machine's
  // registry, which an account without administrator rights cannot write, gained nothing.
  const std::set<std::string> machineAfter = MachineRegistryNames();
  std::vector<std::string> added;
  std::set_difference(machineAfter.begin(), machineAfter.end(), machineBefore.begin(), machineBefore.end(),
                      std::back_inserter(added));
  for (const std::string& name : added) ADD_FAILURE() << "new in the machine's registry: " << name;
  for (const char* name : {"corvantis.exe", "corvantis.chm", "readme.txt", "uninstall.exe"}) {
    EXPECT_TRUE(fs::exists(dir_ / name)) << name;
  }
  const fs::path exe = dir_ / "corvantis.exe";
  const std::string server = RegisteredServer();
  // fs::equivalent compares the files themselves, so differences in case or separators in the
  // registered path do not matter; an empty server short-circuits before it is called.
  EXPECT_TRUE(!server.empty() && fs::equivalent(server, exe)) << server;

  const Shortcut shortcut = ReadShortcut(link_);
  ASSERT_FALSE(shortcut.target.empty()) << link_;
  EXPECT_TRUE(fs::equivalent(shortcut.target, exe));
  ASSERT_FALSE(shortcut.folder.empty());
  EXPECT_TRUE(fs::equivalent(shortcut.folder, dir_));

  // Started as the shortcut starts it, the program searches and keeps its files beside itself.
  std::ofstream(dir_ / "corvantis.ini") << "catalogue_host_us = 127.0.0.1:" << ServerPort() << "\n";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string command = "\"" + shortcut.target + "\"";
  // Started with the shortcut's target and working directory, as the shell would start it.
  ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, shortcut.folder.c_str(),
                             &si, &pi));
  HWND main = nullptr;
  // Up to 400 tries at 50 ms, 20 s in all, for a visible window of that process with the ready
  // caption.
  for (int i = 0; i < 400 && !main; ++i) {
    for (HWND w : WindowsOf(pi.dwProcessId)) {
      if (IsWindowVisible(w) && Text(w) == kReady) main = w;
    }
    if (!main) Sleep(50);
  }
  HWND albums = nullptr;
  if (main) {
    // The pages are child dialogs of class #32770, and the Albums page is picked out by its
    // caption.
    for (HWND page : ChildrenOfClass(main, "#32770")) {
      if (Text(page) == "Albums") albums = page;
    }
  }
  if (albums) {
    SetDlgItemTextA(albums, 1000, "The Beatles");
    SendMessageA(albums, WM_COMMAND, MAKEWPARAM(1005, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(albums, 1005)));
    // The search counts as done once its cache file appears; this waits up to 3000 tries at 10 ms,
    // 30 s in all.
    for (int i = 0; i < 3000 && !fs::exists(dir_ / "cache" / "b" / "beatles_1.cv"); ++i) Sleep(10);
  }
  EXPECT_NE(albums, nullptr);
  EXPECT_TRUE(fs::exists(dir_ / "cache" / "b" / "beatles_1.cv"));
  if (main) PostMessageA(main, WM_CLOSE, 0, 0);
  // The program is asked to close through its window and terminated if it is still running after
  // 20 s; cvpf.dat is checked only after the process has ended.
  if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_TRUE(fs::exists(dir_ / "cvpf.dat"));

  // The uninstaller runs from a copy of itself: its end shows as the program's files going.
  ASSERT_EQ(RunAndWait("\"" + (dir_ / "uninstall.exe").string() + "\" /S", dir_.string()), 0u);
  // RunAndWait returns when uninstall.exe exits while its copy goes on working, so the end is
  // found by waiting for the file to be deleted.
  EXPECT_TRUE(WaitUntilGone(dir_ / "uninstall.exe"));
  for (const char* name : {"corvantis.exe", "corvantis.chm", "readme.txt"}) {
    EXPECT_FALSE(fs::exists(dir_ / name)) << name;
  }
  EXPECT_FALSE(fs::exists(link_));
  EXPECT_EQ(RegisteredServer(), "");
  // Each ProgID, class, AppID and type library key must be gone from the user's classes, not just
  // the server path checked above.
  for (const char* key : {"corvantis.anAtl", "corvantis.anAtl.1", "CLSID\\{ABDA6F88-F03A-42E1-8802-40D63425CE53}",
                          "AppID\\{E0994E4C-B495-40C0-A8E3-ADBC585E62F0}", "AppID\\corvantis.EXE",
                          "TypeLib\\{35C60602-36B5-435F-B8D1-903914183E1D}"}) {
    EXPECT_FALSE(UserClassExists(key)) << key;
  }
  // The cache written by the search and the preferences must survive the silent uninstall;
  // TearDown removes them afterwards.
  EXPECT_TRUE(fs::exists(dir_ / "cache" / "b" / "beatles_1.cv")) << "a silent uninstall keeps the cache";
  EXPECT_TRUE(fs::exists(dir_ / "cvpf.dat")) << "and the preferences";
}

}  // namespace
