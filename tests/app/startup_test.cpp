// Start-up inside the test process, with the message boxes and the shell replaced.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <ole2.h>

#include <string>
#include <utility>
#include <vector>

#include "app/about_tab_win.h"
#include "app/com_server_win.h"
#include "app/corvantis_app_win.h"
#include "app/site_win.h"
#include "prefs/site_settings.h"
#include "corvantis_idl.h"
#include "res/resource.h"
#include "tests/app/test_app.h"
#include "tests/support/test_support.h"
#include "tests/wnd/tab_text.h"
#include "wnd/sheet.h"

namespace {

// Each start reads its preferences from an empty folder.
class StartUp : public testing::Test {
 protected:
  testing_support::TempDir folder_;
  // This must stay declared after folder_: members are built in declaration order, and it needs
  // the folder's path. They are torn down in reverse, so the folder outlives it.
  testing_support::ScopedCurrentDir inFolder_{folder_.path()};
};

TEST_F(StartUp, ASecondInstanceIsTurnedAwayWithoutAWindow) {
  // The mutex is created and owned here under the module's base name, so the app under test finds
  // it already taken when it starts.
  const HANDLE first = CreateMutexA(nullptr, TRUE, wnd::ModuleBaseName().c_str());
  ASSERT_NE(first, nullptr);
  {
    TestApp app;
    EXPECT_FALSE(app.InitInstance());
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0].first,
              "Corvantis is already running on this computer.\nTry to open it from the system tray.");
    EXPECT_EQ(app.messages[0].second, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(app.mainWindow(), nullptr);
    EXPECT_EQ(app.ExitInstance(), 0);
  }
  // The handle is closed only after the app's scope has ended. That way the app is destroyed while
  // the mutex still exists.
  CloseHandle(first);
}

TEST_F(StartUp, TheMainWindowHoldsTheSixPagesInTabOrderAndShowsAlbums) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  const wnd::Sheet& sheet = app.sheet();
  EXPECT_EQ(sheet.GetText(), "Corvantis - Ready");
  const HWND tabs = sheet.GetTabControl();
  const char* const titles[] = {"Albums", "Cover", "Reviews", "ID3 Manager", "Preferences", "About"};
  ASSERT_EQ(TabCtrl_GetItemCount(tabs), 6);
  // TabText reads each tab's label by position. Titles and indexes must stay paired, so 3 is ID3
  // Manager and 5 is About.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(TabText(tabs, i), titles[i]);

  EXPECT_EQ(sheet.GetActiveIndex(), 0);
  // The page showing at start must be the one that holds the albums list control.
  const HWND shown = reinterpret_cast<HWND>(sheet.SendMessage(PSM_GETCURRENTPAGEHWND));
  EXPECT_NE(GetDlgItem(shown, IDC_ALBUMS_LIST), nullptr);
  // The ID3 Manager page was opened once during initialisation; the others wait for the user.
  for (int i = 1; i < 6; ++i) {
    // PSM_INDEXTOHWND returns a nonzero handle only for a page whose window already exists. So
    // only i == 3 may yield one.
    EXPECT_EQ(sheet.SendMessage(PSM_INDEXTOHWND, static_cast<WPARAM>(i)) != 0, i == 3) << titles[i];
  }
  EXPECT_EQ(app.Close(), 0);
}

TEST_F(StartUp, TheMainWindowIsAModelessSheetThatCanBeMinimised) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  const HWND main = app.sheet().hwnd();
  EXPECT_EQ(GetParent(main), nullptr);
  EXPECT_TRUE(IsWindowVisible(main));
  // Each of these controls must either be missing or be hidden, since the sheet has no closing
  // buttons.
  for (const int id : {IDOK, IDCANCEL, 0x3021}) {
    const HWND button = GetDlgItem(main, id);
    EXPECT_TRUE(!button || !IsWindowVisible(button)) << id;
  }
  EXPECT_NE(GetWindowLongPtrA(main, GWL_STYLE) & WS_MINIMIZEBOX, 0);
  EXPECT_NE(SendMessageA(main, WM_GETICON, ICON_BIG, 0), 0);
  const HMENU system = GetSystemMenu(main, FALSE);
  // GetMenuItemCount counts from one, so subtracting one gives the position of the final entry.
  const int last = GetMenuItemCount(system) - 1;
  char text[32] = "";
  // The buffer holds 31 characters plus the terminator, enough for "Minimize".
  GetMenuStringA(system, static_cast<UINT>(last), text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "Minimize");
  EXPECT_EQ(GetMenuItemID(system, last), static_cast<UINT>(SC_MINIMIZE));
  EXPECT_EQ(app.Close(), 0);
}

TEST_F(StartUp, TheAboutPageOpensTheWebSiteAndTellsHowToGetHelp) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  ASSERT_TRUE(app.sheet().SetActivePage(5));
  const HWND about = reinterpret_cast<HWND>(app.sheet().SendMessage(PSM_GETCURRENTPAGEHWND));
  const HWND website = GetDlgItem(about, IDC_ABOUT_WEBSITE);
  ASSERT_NE(website, nullptr);

  // The address is the site setting, which "corvantis.ini" and the environment can change.
  SendMessageA(website, BM_CLICK, 0, 0);
  // The app records each address it hands to the shell in opened. One click must record exactly
  // one address.
  EXPECT_EQ(app.opened, std::vector<std::string>{Site().WebsiteUrl()});
  // A freshly built CSiteSettings, read while in the empty folder, must give this default address.
  EXPECT_EQ(CSiteSettings().WebsiteUrl(), "http://www.corvantis.net/");

  SendMessageA(GetDlgItem(about, IDC_ABOUT_HELP), BM_CLICK, 0, 0);
  ASSERT_EQ(app.messages.size(), 1u);
  EXPECT_EQ(app.messages[0].first, "To launch help press F1");
  EXPECT_EQ(app.messages[0].second, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(app.Close(), 0);
}

// The class object COM hands out for the program's class, or null.
IClassFactory* ClassObject() {
  // The factory stays null if the lookup fails. On success the caller owns a reference and must
  // Release it.
  IClassFactory* factory = nullptr;
  const HRESULT found = CoGetClassObject(CLSID_anAtl, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                                         reinterpret_cast<void**>(&factory));
  return SUCCEEDED(found) ? factory : nullptr;
}

// COM reaches the class object while the program runs; the exit takes it back.
TEST_F(StartUp, TheClassObjectServesWhileTheProgramRuns) {
  HKEY registered;
  // This checks whether the class is registered machine-wide. If it is, CoGetClassObject could
  // launch the installed program rather than reach this process.
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{ABDA6F88-F03A-42E1-8802-40D63425CE53}", 0, KEY_READ, &registered) ==
      ERROR_SUCCESS) {
    RegCloseKey(registered);
    GTEST_SKIP() << "the class is registered: COM would start the program instead";
  }
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  IClassFactory* factory = ClassObject();
  ASSERT_NE(factory, nullptr);
  IanAtl* object = nullptr;
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IanAtl, reinterpret_cast<void**>(&object)), S_OK);
  // The created object's interface is offered as an outer unknown to test aggregation.
  IUnknown* outer = object;
  void* aggregated = nullptr;
  // The factory must refuse any non-null outer unknown with CLASS_E_NOAGGREGATION.
  EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, &aggregated), CLASS_E_NOAGGREGATION);
  object->Release();
  factory->Release();
  EXPECT_EQ(app.Close(), 0);
  // After Close, COM can no longer find the class object, which shows it was withdrawn at exit.
  EXPECT_EQ(ClassObject(), nullptr);
}

TEST_F(StartUp, StartedForClientsOnlyItMakesNoWindowAndEndsWithTheLastObject) {
  TestApp app;
  app.SetArguments({"-Embedding"});
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(app.mainWindow(), nullptr);
  IClassFactory* factory = ClassObject();
  ASSERT_NE(factory, nullptr);
  IUnknown* object = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
  // The lock is taken before the object is released. Otherwise dropping the last object would
  // count the server as unused.
  factory->LockServer(TRUE);
  object->Release();
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));  // a lock keeps it
  factory->LockServer(FALSE);
  factory->Release();
  // PumpMessage returns false once it takes WM_QUIT. So unlocking and releasing the factory must
  // have posted it.
  EXPECT_FALSE(app.PumpMessage());  // the loop ends
  ComServer::EndWhenUnused(0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(StartUp, TheHelpFileSitsBesideTheProgram) {
  TestApp app;
  std::string expected = wnd::ModulePath();
  // This swaps the last four characters for ".chm", which assumes a four-character extension. For
  // example, "app.exe" (size 7) becomes "app.chm" from index 3.
  expected.replace(expected.size() - 4, 4, ".chm");
  EXPECT_EQ(app.helpFile(), expected);
}

TEST_F(StartUp, TheMediaPlayerRemoteHostKeepsTheServerInUse) {
  TestApp app;
  app.SetArguments({"-Embedding"});
  ASSERT_TRUE(app.InitInstance());
  CWmpRemoteHost* host = CWmpRemoteHost::Create(ServerModule(), "Corvantis");
  MSG msg;
  // While the host is alive, no WM_QUIT may be waiting in the queue.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  host->Release();
  // The host was the last user: the loop is told to end.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  // The queued WM_QUIT is taken here, ending the loop before the exit runs.
  EXPECT_FALSE(app.PumpMessage());
  ComServer::EndWhenUnused(0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
