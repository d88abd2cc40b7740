/*
 * Tests the application object through real windows and the registry. The areas covered are its
 * message pump, which passes each message through the pre-translate chain before dispatch; timers;
 * the Run loop with its InitInstance and ExitInstance hooks; profile strings read under a settings
 * key; the routing of message boxes and shell opens; and the helpers for system error text and
 * module names. Most tests build a Probe dialog, post or send messages to it, and then look for
 * the entries its handlers wrote to the shared log. LoopApp and RecordingApp override hooks to
 * observe what Run and the free functions call.
 */
#include "wnd/app.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/wnd/probe.h"

namespace {

// Linear search; the tests only ask whether an entry appeared, not how often or where.
bool Logged(const Log& log, const std::string& entry) { return std::find(log.begin(), log.end(), entry) != log.end(); }

// Pumps through the application until the log holds the entry (or many messages went by).
bool PumpUntilLogged(wnd::App& app, const Log& log, const std::string& entry) {
  // The 500-message cap keeps a test from hanging if the entry never comes, and a false
  // PumpMessage result ends the wait as a failure.
  for (int i = 0; i < 500 && !Logged(log, entry); ++i) {
    if (!app.PumpMessage()) return false;
  }
  return Logged(log, entry);
}

TEST(App, KeysPassThePreTranslateChainBeforeTheirWindow) {
  wnd::App app;
  Probe probe;
  ASSERT_TRUE(probe.Create(nullptr));
  // F5 is posted before F6 to the same queue, so once the F6 entry is logged the F5 message has
  // been pumped too, which makes the absence check below meaningful.
  PostMessageA(probe.edit.hwnd(), WM_KEYUP, VK_F5, 0);
  PostMessageA(probe.edit.hwnd(), WM_KEYUP, VK_F6, 0);
  ASSERT_TRUE(PumpUntilLogged(app, probe.log, "edit key " + std::to_string(VK_F6)));
  EXPECT_TRUE(Logged(probe.log, "F5 for the edit"));
  EXPECT_FALSE(Logged(probe.log, "edit key " + std::to_string(VK_F5)));  // swallowed by the dialog
  DestroyWindow(probe.hwnd());
}

TEST(App, TimersReachTheirWindow) {
  wnd::App app;
  Probe probe;
  ASSERT_TRUE(probe.Create(nullptr));
  // Timer id 7 with a 1 ms interval; Probe::OnTimer logs it and kills the timer, so it fires once.
  ASSERT_TRUE(probe.SetTimer(7, 1));
  EXPECT_TRUE(PumpUntilLogged(app, probe.log, "timer 7"));
  DestroyWindow(probe.hwnd());
}

// The start flag chooses which branch of InitInstance runs, so one class tests both outcomes of
// Run.
class LoopApp : public wnd::App {
 public:
  explicit LoopApp(bool start) : start_(start) {}
  Probe probe;
  bool exited = false;

  bool InitInstance() override {
    if (!start_) {
      // The exit code is set before failing, and Run is expected to return it (3) rather than a
      // default.
      SetExitCode(3);
      return false;
    }
    if (!probe.Create(nullptr)) return false;
    SetMainWindow(&probe);
    // Posted rather than sent, so the destroy request is handled only once Run's loop pumps, and
    // losing the main window ends that loop.
    PostMessageA(probe.hwnd(), kDestroy, 0, 0);
    return true;
  }
  int ExitInstance() override {
    exited = true;
    return App::ExitInstance();
  }

 private:
  bool start_;
};

TEST(App, TheLoopEndsWithTheMainWindow) {
  LoopApp app(true);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_TRUE(app.exited);
  // The main window pointer is cleared when its window is destroyed.
  EXPECT_EQ(app.mainWindow(), nullptr);
  EXPECT_EQ(app.probe.hwnd(), nullptr);
}

TEST(App, WithoutStartNoLoopRunsAndTheExitCodeIsKept) {
  LoopApp app(false);
  EXPECT_EQ(app.Run(), 3);
  EXPECT_TRUE(app.exited);
}

TEST(App, ProfileStringsComeFromTheProgramsSettingsKey) {
  const std::string company = "CorvantisWindowLayerTest";
  // GetProfileString is expected to read under Software, then the company named by SetRegistryKey,
  // then the module base name, then the section.
  const std::string key = "Software\\" + company + "\\" + wnd::ModuleBaseName() + "\\Section";
  HKEY created;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr),
            ERROR_SUCCESS);
  const char stored[] = "stored text";
  // sizeof stored counts the terminating null along with the text.
  RegSetValueExA(created, "Entry", 0, REG_SZ, reinterpret_cast<const BYTE*>(stored), sizeof stored);
  const DWORD number = 5;
  RegSetValueExA(created, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  RegCloseKey(created);

  wnd::App app;
  // Before SetRegistryKey the app has no settings key, so even an existing entry yields the
  // fallback.
  EXPECT_EQ(app.GetProfileString("Section", "Entry", "fallback"), "fallback");  // no settings key yet
  app.SetRegistryKey(company);
  struct Case {
    const char* section;
    const char* entry;
    const char* expected;
  };
  const Case cases[] = {
      {"Section", "Entry", "stored text"},
      {"Section", "Missing", "fallback"},
      {"Section", "Number", "fallback"},  // not text
      {"Other", "Entry", "fallback"},
  };
  for (const Case& c : cases) EXPECT_EQ(app.GetProfileString(c.section, c.entry, "fallback"), c.expected) << c.entry;
  // Removes the whole test tree so that later runs start without it.
  RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + company).c_str());
}

// Overrides the hooks that ShowMessage and ShellOpen reach, recording the arguments instead of
// showing a box or opening a target.
class RecordingApp : public wnd::App {
 public:
  std::string message;
  UINT type = 0;
  std::string opened;
  int DoMessageBox(const std::string& text, UINT boxType) override {
    message = text;
    type = boxType;
    return IDOK;
  }
  std::intptr_t DoShellOpen(const std::string& target) override {
    opened = target;
    return 42;
  }
};

TEST(App, MessageBoxesAndTheShellGoThroughTheApplication) {
  // With no application object alive, both free functions return 0.
  EXPECT_EQ(wnd::ShowMessage("nobody", MB_OK), 0);
  EXPECT_EQ(wnd::ShellOpen("http://127.0.0.1/"), 0);
  // Constructing the app is enough to make it the target; IDOK and 42 below come from its
  // overrides.
  RecordingApp app;
  EXPECT_EQ(wnd::ShowMessage("text", MB_ICONINFORMATION), IDOK);
  EXPECT_EQ(wnd::ShellOpen("http://127.0.0.1/"), 42);
  EXPECT_EQ(app.message, "text");
  EXPECT_EQ(app.type, static_cast<UINT>(MB_ICONINFORMATION));
  EXPECT_EQ(app.opened, "http://127.0.0.1/");
}

// The system's sentence, as a message box shows it: no line break after it.
TEST(App, SystemErrorTextIsTheSystemsOwnSentence) {
  // Two different codes, so the test also shows that each gets its own text.
  for (const DWORD error : {static_cast<DWORD>(ERROR_FILE_NOT_FOUND), static_cast<DWORD>(ERROR_SHARING_VIOLATION)}) {
    const std::string text = wnd::SystemErrorText(error);
    ASSERT_FALSE(text.empty()) << error;
    EXPECT_NE(text.back(), '\n') << text;
    EXPECT_NE(text.back(), '\r') << text;
    EXPECT_EQ(text.find("Error "), std::string::npos) << text;
  }
  EXPECT_NE(wnd::SystemErrorText(ERROR_FILE_NOT_FOUND), wnd::SystemErrorText(ERROR_SHARING_VIOLATION));
  // A code the system has no text for falls back to "Error " and the code in decimal.
  EXPECT_EQ(wnd::SystemErrorText(0x2FFFFFFF), "Error 805306367");
}

TEST(App, ModuleNames) {
  const std::string path = wnd::ModulePath();
  // The last 13 characters are the executable's file name; ModuleBaseName drops the directory and
  // the extension.
  EXPECT_EQ(path.substr(path.size() - 13), "wnd_tests.exe");
  EXPECT_EQ(wnd::ModuleBaseName(), "wnd_tests");
}

}  // namespace
