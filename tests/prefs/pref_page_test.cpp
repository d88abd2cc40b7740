// The Preferences page of corvantis.exe as the user works it: the record shown, Save, Default,
// Browse and Clear Cache, with the file "cvpf.dat" in the program's folder checked after.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "prefs/preferences.h"
#include "res/resource.h"
#include "tests/app/program.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr char kReady[] = "Corvantis - Ready";
constexpr int kPreferencesPage = 4;

bool Checked(HWND page, int id) { return SendDlgItemMessageA(page, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

class PrefPage : public ::testing::Test {
 protected:
  // A record unlike the defaults in every user field, and window memory of its own.
  static CPreferences Unusual() {
    CPreferences p(std::string("no such file"));
    p.m_bAutoScan = 1;
    p.m_bAutoSearch = 0;
    p.m_strCopyright = "(c) Someone";
    p.m_strCoverFolder = "C:\\Covers";
    p.m_strP2PClient = "C:\\p2p.exe";
    p.m_strEncoder = "LAME";
    p.m_strFileNameFormat = "NUM - TITLE";
    p.m_bOnlySearchedArtist = 1;
    p.m_nServer = 2;
    p.m_bV1Only = 1;
    p.m_bRemoveDuplicates = 0;
    p.m_bModifyExisting = 0;
    p.m_bTrayOnClose = 0;
    p.m_bEmbedCover = 1;
    p.m_bTrackXofY = 1;
    p.m_nMiniTop = 321;
    p.m_nMiniLeft = 123;
    return p;
  }

  void Start(CPreferences* record = nullptr) {
    if (record) {
      ASSERT_TRUE(record->SavePreferences(folder_.File("cvpf.dat")));
    }
    const fs::path exe = folder_.path() / "corvantis.exe";
    fs::copy_file(fs::path(ProgramPath()), exe);
    program_ = std::make_unique<Program>("", folder_.path().string(), exe.string());
    main_ = program_->WaitForWindow("#32770", kReady, 20000);
    ASSERT_NE(main_, nullptr);
    ShowPage(kPreferencesPage);
    for (const HWND page : ChildrenOfClass(main_, "#32770")) {
      char title[32] = "";
      GetWindowTextA(page, title, sizeof title);
      if (std::string(title) == "Preferences") page_ = page;
    }
    ASSERT_NE(page_, nullptr);
  }

  void TearDown() override {
    if (program_ && program_->Running()) {
      PostMessageA(main_, WM_CLOSE, 0, 0);
      EXPECT_EQ(program_->WaitForExit(20000), 0u);
    }
  }

  void ShowPage(int index) const {
    SendMessageA(main_, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
    UpdateWindow(main_);
    Sleep(100);
  }

  // Presses the button; its message box, if it shows one, stays open.
  void Click(int id) const {
    PostMessageA(page_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page_, id)));
  }

  // The texts of the message box that the last click opened; the box is closed.
  std::vector<std::string> MessageBoxTexts() const {
    const HWND box = program_->WaitForWindow("#32770", "Corvantis", 10000);
    if (!box) return {};
    const std::vector<std::string> texts = StaticTexts(box);
    EXPECT_TRUE(ShowsIcon(box));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 100 && IsWindow(box); ++i) Sleep(20);
    return texts;
  }

  CPreferences Stored() const { return CPreferences(folder_.File("cvpf.dat")); }

  testing_support::TempDir folder_;
  std::unique_ptr<Program> program_;
  HWND main_ = nullptr;
  HWND page_ = nullptr;
};

TEST_F(PrefPage, ShowsTheRecordWithTheHiddenControlsPresentAndHidden) {
  CPreferences record = Unusual();
  Start(&record);
  EXPECT_TRUE(Checked(page_, IDC_PREF_AUTO_SCAN));
  EXPECT_FALSE(Checked(page_, IDC_PREF_AUTO_SEARCH));
  EXPECT_EQ(ItemText(page_, IDC_PREF_COPYRIGHT), "(c) Someone");
  EXPECT_EQ(ItemText(page_, IDC_PREF_COVER_FOLDER), "C:\\Covers");
  EXPECT_EQ(ItemText(page_, IDC_PREF_P2P_CLIENT), "C:\\p2p.exe");
  EXPECT_EQ(ItemText(page_, IDC_PREF_ENCODER), "LAME");
  EXPECT_EQ(ItemText(page_, IDC_PREF_FILE_NAME_FORMAT), "NUM - TITLE");
  EXPECT_TRUE(Checked(page_, IDC_PREF_ONLY_SEARCHED_ARTIST));
  EXPECT_EQ(SendDlgItemMessageA(page_, IDC_PREF_SERVER, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendDlgItemMessageA(page_, IDC_PREF_SERVER, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(ItemText(page_, IDC_PREF_SERVER), "www.amazon.de");
  EXPECT_TRUE(Checked(page_, IDC_PREF_V1_ONLY));
  EXPECT_FALSE(Checked(page_, IDC_PREF_REMOVE_DUPLICATES));
  EXPECT_FALSE(Checked(page_, IDC_PREF_MODIFY_EXISTING));
  EXPECT_FALSE(Checked(page_, IDC_PREF_TRAY_ON_CLOSE));
  EXPECT_TRUE(Checked(page_, IDC_PREF_TRACK_X_OF_Y));
  EXPECT_TRUE(Checked(page_, IDC_PREF_EMBED_COVER));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(page_, IDC_PREF_EMBED_COVER)));
  for (const int id : {IDC_PREF_REMOVE_DUPLICATES, IDC_PREF_USE_PROXY, IDC_PREF_PROXY, IDC_PREF_TRACK_X_OF_Y}) {
    SCOPED_TRACE(id);
    ASSERT_NE(GetDlgItem(page_, id), nullptr);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page_, id)));
  }
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(page_, IDC_PREF_AUTO_SEARCH)));

  CreateDirectoryA(CORVANTIS_SCREENSHOTS, nullptr);
  EXPECT_TRUE(SaveScreenshot(main_, std::string(CORVANTIS_SCREENSHOTS) + "/preferences-record.png"));
}

TEST_F(PrefPage, DefaultThenSaveWritesTheUserDefaultsAndKeepsTheWindowMemory) {
  CPreferences record = Unusual();
  Start(&record);
  Click(IDC_PREF_DEFAULT);
  Click(IDC_PREF_SAVE);
  EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{"Preferences saved"});
  CPreferences defaults(std::string("no such file"));
  const CPreferences stored = Stored();
  EXPECT_EQ(stored.m_bAutoScan, defaults.m_bAutoScan);
  EXPECT_EQ(stored.m_bAutoSearch, 1);
  EXPECT_EQ(stored.m_strCopyright, "?");
  EXPECT_EQ(stored.m_strCoverFolder, defaults.m_strCoverFolder);
  EXPECT_EQ(stored.m_strP2PClient, defaults.m_strP2PClient);
  EXPECT_EQ(stored.m_strEncoder, defaults.m_strEncoder);
  EXPECT_EQ(stored.m_strFileNameFormat, "ARTIST - TITLE");
  EXPECT_EQ(stored.m_bOnlySearchedArtist, 0);
  EXPECT_EQ(stored.m_nServer, 0);
  EXPECT_EQ(stored.m_bV1Only, 0);
  EXPECT_EQ(stored.m_bRemoveDuplicates, 1);
  EXPECT_EQ(stored.m_bModifyExisting, 1);
  EXPECT_EQ(stored.m_bTrayOnClose, 1);
  EXPECT_EQ(stored.m_bTrackXofY, 0);
  EXPECT_EQ(stored.m_bEmbedCover, 0);
  EXPECT_EQ(stored.m_nMiniTop, 321);
  EXPECT_EQ(stored.m_nMiniLeft, 123);
  EXPECT_EQ(stored.m_nExtraHeight, 0);
  // The page shows what was saved.
  EXPECT_TRUE(Checked(page_, IDC_PREF_AUTO_SEARCH));
  EXPECT_EQ(ItemText(page_, IDC_PREF_COPYRIGHT), "?");
}

// The stored record differs from the defaults in both values, so that neither a file written
// from the controls nor a file gone reads as the record kept.
TEST_F(PrefPage, AnUnsavedTickIsGoneAfterSwitchingPages) {
  CPreferences record = Unusual();
  Start(&record);
  ASSERT_FALSE(Checked(page_, IDC_PREF_AUTO_SEARCH));
  SendDlgItemMessageA(page_, IDC_PREF_AUTO_SEARCH, BM_CLICK, 0, 0);
  ASSERT_TRUE(Checked(page_, IDC_PREF_AUTO_SEARCH));
  SetDlgItemTextA(page_, IDC_PREF_ENCODER, "typed, not saved");
  ShowPage(0);
  ShowPage(kPreferencesPage);
  EXPECT_FALSE(Checked(page_, IDC_PREF_AUTO_SEARCH));
  EXPECT_EQ(ItemText(page_, IDC_PREF_ENCODER), "LAME");
  // Nothing was written: the file still holds the user's record.
  const CPreferences stored = Stored();
  EXPECT_EQ(stored.m_bAutoSearch, 0);
  EXPECT_EQ(stored.m_strEncoder, "LAME");
}

TEST_F(PrefPage, AStoreNameTypedIntoTheComboBoxStoresMinusOne) {
  Start();
  const HWND edit = FindWindowExA(GetDlgItem(page_, IDC_PREF_SERVER), nullptr, "Edit", nullptr);
  ASSERT_NE(edit, nullptr);
  for (const char c : std::string("www.amazon.fr")) PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
  Sleep(200);
  Click(IDC_PREF_SAVE);
  EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{"Preferences saved"});
  EXPECT_EQ(Stored().m_nServer, -1);
}

// Picked as the user does, the list dropped with the mouse and the store chosen with the keys:
// the list lies over the page, and as it closes the page repaints what it covered. The choice
// stays until Save stores it.
TEST_F(PrefPage, AStoreChosenFromTheDropDownListSurvivesTheRepaintsUntilSave) {
  Start();
  const HWND combo = GetDlgItem(page_, IDC_PREF_SERVER);
  ASSERT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  SetForegroundWindow(main_);
  RECT box;
  GetWindowRect(combo, &box);
  ClickAt({box.right - 6, (box.top + box.bottom) / 2});  // the arrow
  HWND list = nullptr;
  for (int i = 0; i < 100 && !list; ++i) {
    for (const HWND w : WindowsOf(program_->id())) {
      char name[16] = "";
      GetClassNameA(w, name, sizeof name);
      if (std::string(name) == "ComboLBox" && IsWindowVisible(w)) list = w;
    }
    if (!list) Sleep(20);
  }
  ASSERT_NE(list, nullptr) << "the list dropped down";
  CreateDirectoryA(CORVANTIS_SCREENSHOTS, nullptr);
  EXPECT_TRUE(SaveScreenshot(main_, std::string(CORVANTIS_SCREENSHOTS) + "/preferences-store-list.png"));
  // The next store down, and Enter, which closes the list with it.
  for (const WORD key : {VK_DOWN, VK_RETURN}) PressKey(key);
  for (int i = 0; i < 100 && IsWindowVisible(list); ++i) Sleep(20);
  ASSERT_FALSE(IsWindowVisible(list));
  Sleep(300);
  RedrawWindow(page_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(ItemText(page_, IDC_PREF_SERVER), "www.amazon.co.uk");
  Click(IDC_PREF_SAVE);
  EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{"Preferences saved"});
  EXPECT_EQ(Stored().m_nServer, 1);
}

TEST_F(PrefPage, AFileThatCannotBeWrittenSaysSavingFailed) {
  // A folder where the file should be: it can be neither read nor written.
  fs::create_directory(folder_.path() / "cvpf.dat");
  Start();
  Click(IDC_PREF_SAVE);
  EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{"Saving failed!"});
}

TEST_F(PrefPage, ClearCacheEmptiesTheCacheFolderBesideTheProgram) {
  Start();
  const fs::path cache = folder_.path() / "cache";
  fs::create_directories(cache / "sub");
  std::ofstream(cache / "beatles.cv") << "answer";
  std::ofstream(cache / "sub" / "x.cv") << "picture";
  Click(IDC_PREF_CLEAR_CACHE);
  EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{"Cache cleared"});
  EXPECT_TRUE(fs::is_directory(cache));
  EXPECT_TRUE(fs::is_empty(cache));
}

// A file that another program holds open cannot be deleted: the page says that the cache was
// not cleared, and the rest is gone.
TEST_F(PrefPage, ClearCacheSaysItFailedWhenAFileStays) {
  Start();
  const fs::path cache = folder_.path() / "cache";
  fs::create_directories(cache);
  std::ofstream(cache / "beatles.cv") << "answer";
  std::ofstream(cache / "held.cv") << "picture";
  const HANDLE held = CreateFileA((cache / "held.cv").string().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Click(IDC_PREF_CLEAR_CACHE);
  EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{"Clearing the cache failed!"});
  CloseHandle(held);
  EXPECT_TRUE(fs::exists(cache / "held.cv"));
}

// A backup tool holds the user's file while the program starts: the program runs on the
// defaults, and the window moves it saves meanwhile leave the file alone. Once the file is free,
// the next move saves the new place with the user's own settings.
TEST_F(PrefPage, AFileHeldByAnotherProgramAtStartKeepsTheUsersSettings) {
  CPreferences record = Unusual();
  ASSERT_TRUE(record.SavePreferences(folder_.File("cvpf.dat")));
  const std::string before = testing_support::ReadFileBytes(folder_.File("cvpf.dat"));
  HANDLE held = CreateFileA(folder_.File("cvpf.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Start();
  EXPECT_TRUE(Checked(page_, IDC_PREF_AUTO_SEARCH)) << "the defaults are shown";
  SetWindowPos(main_, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Sleep(300);
  CloseHandle(held);
  EXPECT_EQ(testing_support::ReadFileBytes(folder_.File("cvpf.dat")), before);

  SetWindowPos(main_, nullptr, 60, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (int i = 0; i < 100 && Stored().m_nMainLeft != 60; ++i) Sleep(20);
  const CPreferences stored = Stored();
  EXPECT_EQ(stored.m_nMainLeft, 60);
  EXPECT_EQ(stored.m_nMainTop, 50);
  EXPECT_EQ(stored.m_bAutoSearch, 0);
  EXPECT_EQ(stored.m_strEncoder, "LAME");
  EXPECT_EQ(stored.m_nServer, 2);
  EXPECT_EQ(stored.m_nMiniLeft, 123);
}

TEST_F(PrefPage, BrowseOpensTheFolderPickerAndCancelKeepsTheFolder) {
  Start();
  Click(IDC_PREF_BROWSE);
  HWND picker = nullptr;
  for (int i = 0; i < 200 && !picker; ++i) {
    for (const HWND w : WindowsOf(program_->id())) {
      if (IsWindowVisible(w) && w != main_ && GetWindow(w, GW_OWNER)) picker = w;
    }
    if (!picker) Sleep(50);
  }
  ASSERT_NE(picker, nullptr);
  const std::vector<std::string> texts = StaticTexts(picker);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Select a Starting Directory"), texts.end());
  PostMessageA(picker, WM_COMMAND, IDCANCEL, 0);
  for (int i = 0; i < 100 && IsWindow(picker); ++i) Sleep(20);
  EXPECT_EQ(ItemText(page_, IDC_PREF_COVER_FOLDER), "c:\\");
}

}  // namespace
