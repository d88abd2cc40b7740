// The whole search as the user runs it: corvantis.exe (a private copy, so its cache beside it
// is the test's own) against the stand-in catalogue server on loopback.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <wininet.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "app/all_tabs_win.h"
#include "prefs/preferences.h"
#include "res/resource.h"
#include "tests/app/program.h"
#include "tests/app/search_server.h"
#include "catalogue/naming.h"
#include "tests/support/closed_port_win.h"
#include "tests/support/shell_recorder_win.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ClosedLoopbackPort;
using testing_support::ReadFileBytes;

constexpr char kReady[] = "Corvantis - Ready";
constexpr char kSavedAnswer[] = "Corvantis - Catalogue not reached, saved answer shown";
constexpr int kSearchBox = 1000;
constexpr int kSearchButton = 1005;
constexpr int kAlbumList = 1003;
constexpr int kReload = 5682;
constexpr int kStop = 1005;  // the menus' Stop: the Search button's id, sent with no control
constexpr int kSimilar = 5681;
constexpr int kExit = 57665;
constexpr int kStatus = 1001;
constexpr int kBuyNew = 5679;
constexpr char kQuestion[] = "There is a new version available\nDo you want to download it?";

// Every file of a folder and below, with its bytes; only the cover pictures (no '_' in their
// names, where answer pages have "_<page>") when asked.
std::map<std::string, std::string> Snapshot(const fs::path& folder, bool picturesOnly = false) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    if (picturesOnly && entry.path().filename().string().find('_') != std::string::npos) continue;
    files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
  }
  return files;
}

// The names of the files that differ between two snapshots: changed, gone or new.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : before) {
    const auto it = after.find(name);
    if (it == after.end() || it->second != bytes) names.push_back(name);
  }
  for (const auto& [name, bytes] : after) {
    if (!before.count(name)) names.push_back(name);
  }
  return names;
}

// Whether a tray icon of that window is in the notification area: only an icon that is
// there can be modified.
bool HasTrayIcon(HWND owner) {
  NOTIFYICONDATAA data{};
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = owner;
  data.uID = 0;
  data.uFlags = NIF_TIP;
  lstrcpynA(data.szTip, "Corvantis", sizeof data.szTip);
  return Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

std::string Text(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// What an own server of the test run (own-servers.sh) received: "GET <target> <status>" for
// each request whose target holds the text.
std::vector<std::string> OwnRequests(const std::string& server, const std::string& containing) {
  std::istringstream log(ReadFileBytes(std::string(OWN_SERVERS_STATE) + "/" + server + "/access.log"));
  std::vector<std::string> out;
  for (std::string line; std::getline(log, line);) {
    const std::string request = line.substr(line.find(' ') + 1);
    if (request.find(containing) != std::string::npos) out.push_back(request);
  }
  return out;
}

bool WaitForOwnRequests(const std::string& server, const std::string& containing, size_t count) {
  for (int i = 0; i < 500 && OwnRequests(server, containing).size() < count; ++i) Sleep(20);
  return OwnRequests(server, containing).size() >= count;
}

std::string OwnServerBase(const std::string& server) {
  const std::string port = ReadFileBytes(std::string(OWN_SERVERS_STATE) + "/" + server + "/port");
  return "http://127.0.0.1:" + std::to_string(std::stoi(port)) + "/own/";
}

// corvantis.exe copied into a folder of its own, with site settings pointing at the server.
class SearchWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Control("/_control/reset");
    const fs::path exe = dir_.path() / "corvantis.exe";
    fs::copy_file(fs::path(ProgramPath()), exe);
    std::ofstream(dir_.path() / "corvantis.ini") << "catalogue_host_us = 127.0.0.1:" << ServerPort() << "\n";
  }

  void Start() {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    std::string command = "\"" + (dir_.path() / "corvantis.exe").string() + "\"";
    const std::string folder = dir_.path().string();
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si,
                               &process_));
    for (int i = 0; i < 400 && !main_; ++i) {
      for (HWND w : WindowsOf(process_.dwProcessId)) {
        if (IsWindowVisible(w) && Text(w) == kReady) main_ = w;
      }
      if (!main_) Sleep(50);
    }
    ASSERT_NE(main_, nullptr);
    for (HWND page : ChildrenOfClass(main_, "#32770")) {
      if (Text(page) == "Albums") albums_ = page;
    }
    ASSERT_NE(albums_, nullptr);
  }

  void TearDown() override {
    if (ownServerBefore_) _putenv_s("CORVANTIS_OWN_SERVER_BASE", ownServerBefore_->c_str());
    if (process_.hProcess) {
      if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 1);
      WaitForSingleObject(process_.hProcess, 10000);
      CloseHandle(process_.hThread);
      CloseHandle(process_.hProcess);
    }
  }

  // Types the text into the search box and presses Search.
  void Search(const std::string& text) {
    SetDlgItemTextA(albums_, kSearchBox, text.c_str());
    Click(kSearchButton);
  }
  void Click(int id) {
    SendMessageA(albums_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(albums_, id)));
  }
  void Command(int id) { SendMessageA(albums_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  bool Searching() const {
    char text[32] = "";
    GetDlgItemTextA(albums_, kSearchButton, text, sizeof text);
    return std::string(text) == "Stop";
  }

  // Waits for the running search to end, noting every caption on the way.
  void WaitUntilDone() {
    for (int i = 0; i < 3000 && Searching(); ++i) {
      const std::string caption = Text(main_);
      if (captions_.empty() || captions_.back() != caption) captions_.push_back(caption);
      Sleep(10);
    }
    ASSERT_FALSE(Searching()) << "the search did not end";
    captions_.push_back(Text(main_));
  }

  // Reload, and "Stop" while the covers come in again, slowly (the pages before them are new).
  void ReloadAndStopWhileTheCoversCome() {
    Control("/_control/fault?mode=slow&count=100&match=/images/");
    const size_t pictures = ServerRequests("/images/").size();
    Command(kReload);
    for (int i = 0; i < 1000 && ServerRequests("/images/").size() == pictures; ++i) Sleep(10);
    ASSERT_GT(ServerRequests("/images/").size(), pictures);
    Click(kSearchButton);  // "Stop"
    ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  }

  // Ends the running program the way "Exit" on a menu does.
  void Exit() { PostMessageA(main_, WM_COMMAND, MAKEWPARAM(kExit, 0), 0); }
  void Forget() {
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
    process_ = {};
    main_ = albums_ = nullptr;
  }

  int AlbumRows() const {
    return static_cast<int>(SendMessageA(GetDlgItem(albums_, kAlbumList), LVM_GETITEMCOUNT, 0, 0));
  }
  fs::path Cache(const std::string& name) const { return dir_.path() / "cache" / name; }
  // The own server the program started next talks to (the environment wins over the file).
  void UseOwnServer(const std::string& base) {
    if (!ownServerBefore_) {
      const char* before = std::getenv("CORVANTIS_OWN_SERVER_BASE");
      ownServerBefore_ = before ? before : "";  // "" takes the variable away again
    }
    _putenv_s("CORVANTIS_OWN_SERVER_BASE", base.c_str());
  }
  // The program's message box (the main window is a dialog too, with another caption), once
  // it is shown; null after `ms` milliseconds without one.
  HWND WaitForMessageBox(int ms) const {
    for (int waited = 0; waited <= ms; waited += 20) {
      for (HWND w : WindowsOf(process_.dwProcessId)) {
        char name[16] = "";
        GetClassNameA(w, name, sizeof name);
        if (w != main_ && IsWindowVisible(w) && std::string(name) == "#32770" && Text(w) == "Corvantis") return w;
      }
      Sleep(20);
    }
    return nullptr;
  }
  std::string Status() const {
    char text[256] = "";
    GetDlgItemTextA(albums_, kStatus, text, sizeof text);
    return text;
  }

  testing_support::TempDir dir_;
  PROCESS_INFORMATION process_{};
  HWND main_ = nullptr;
  HWND albums_ = nullptr;
  std::vector<std::string> captions_;
  std::optional<std::string> ownServerBefore_;
};

TEST_F(SearchWindowTest, ASearchIsDownloadedCachedAndThenServedFromTheCache) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Search("The Beatles");
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  EXPECT_TRUE(fs::exists(Cache("b/beatles_1.cv")));
  const size_t pages = ServerRequests("/onca/xml3").size();
  EXPECT_EQ(ServerRequests("ArtistSearch=%20beatles&page=1").size(), 1u);
  const int rows = AlbumRows();
  EXPECT_GT(rows, 0);
  EXPECT_EQ(captions_.back(), kReady);
  for (const std::string& caption : captions_) {
    EXPECT_TRUE(caption == kReady || caption.rfind("Downloading... ", 0) == 0) << caption;
    if (caption.rfind("Downloading... ", 0) == 0) {
      EXPECT_LE(std::stoi(caption.substr(15)), 100) << caption;
    }
  }
  // The pictures: POST requests, and the one placeholder (an album without a cover) deleted.
  const auto pictures = ServerRequests("/images/");
  EXPECT_EQ(pictures.size(), static_cast<size_t>(rows));
  for (const auto& p : pictures) EXPECT_EQ(p.rfind("POST ", 0), 0u) << p;
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(dir_.path() / "cache" / "b")) {
    if (entry.path().filename().string().find('_') != std::string::npos) continue;
    EXPECT_GE(fs::file_size(entry.path()), 1000u) << entry.path();
    ++kept;
  }
  EXPECT_EQ(kept, rows - 1);
  SaveScreenshot(main_, std::string(CORVANTIS_SCREENSHOTS) + "/search-the-beatles.png");

  Search("the beatles");
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  EXPECT_EQ(ServerRequests("/onca/xml3").size(), pages) << "served from the cache";
  EXPECT_EQ(AlbumRows(), rows);

  // Reload: the current album's artist, downloaded again although cached; F5 does the same.
  const size_t firstPages = ServerRequests("&page=1").size();
  Command(kReload);
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  EXPECT_EQ(ServerRequests("&page=1").size(), firstPages + 1);
  PostMessageA(GetDlgItem(albums_, kAlbumList), WM_KEYUP, VK_F5, 0);
  for (int i = 0; i < 500 && ServerRequests("&page=1").size() == firstPages + 1; ++i) Sleep(10);
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  EXPECT_EQ(ServerRequests("&page=1").size(), firstPages + 2);

  Command(kSimilar);
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  const auto similar = ServerRequests("SimilaritySearch=");
  ASSERT_EQ(similar.size(), 1u);
  EXPECT_NE(similar[0].find("&page=1"), std::string::npos);
  const std::string asin = similar[0].substr(similar[0].find("SimilaritySearch=") + 17, 10);
  std::string key = asin;
  for (char& c : key) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  EXPECT_TRUE(fs::exists(Cache(key.substr(0, 1) + "/" + key + "_1.cv"))) << key;
}

// Clear Cache on the Preferences page empties the cache beside the program: the same artist
// is then downloaded again instead of being read from the cache.
TEST_F(SearchWindowTest, AfterClearCacheASearchedArtistIsDownloadedAgain) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Search("The Beatles");
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  ASSERT_TRUE(fs::exists(Cache("b/beatles_1.cv")));
  const size_t firstPages = ServerRequests("ArtistSearch=%20beatles&page=1").size();

  // The sheet makes a page's window when it is first shown.
  SendMessageA(main_, PSM_SETCURSEL, 4, 0);
  HWND prefs = nullptr;
  for (HWND page : ChildrenOfClass(main_, "#32770")) {
    if (Text(page) == "Preferences") prefs = page;
  }
  ASSERT_NE(prefs, nullptr);
  const int clearCache = 1011;
  PostMessageA(prefs, WM_COMMAND, MAKEWPARAM(clearCache, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(prefs, clearCache)));
  HWND box = nullptr;
  for (int i = 0; i < 200 && !box; ++i) {
    for (HWND w : WindowsOf(process_.dwProcessId)) {
      if (IsWindowVisible(w) && Text(w) == "Corvantis") box = w;
    }
    if (!box) Sleep(50);
  }
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(StaticTexts(box), std::vector<std::string>{"Cache cleared"});
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(fs::exists(Cache("b/beatles_1.cv")));
  EXPECT_TRUE(fs::is_directory(dir_.path() / "cache"));

  SendMessageA(main_, PSM_SETCURSEL, 0, 0);
  Search("The Beatles");
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  EXPECT_EQ(ServerRequests("ArtistSearch=%20beatles&page=1").size(), firstPages + 1);
  EXPECT_TRUE(fs::exists(Cache("b/beatles_1.cv")));
  EXPECT_GT(AlbumRows(), 0);
}

TEST_F(SearchWindowTest, ALongSearchFetchesNinePagesAndLaterPagesByTheKey) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Search("Kettle & Crane");
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  const auto pages = ServerRequests("/onca/xml3");
  ASSERT_EQ(pages.size(), 9u);
  EXPECT_NE(pages[0].find("ArtistSearch=kettle%20%26%20crane&page=1"), std::string::npos);
  // Newest first: after page 1 come 9 down to 2, all by the artist key.
  for (int i = 1; i < 9; ++i) {
    EXPECT_NE(pages[i].find("ArtistSearch=kettlecrane&page=" + std::to_string(10 - i)), std::string::npos) << pages[i];
  }
  EXPECT_EQ(AlbumRows(), 90);
  EXPECT_EQ(Text(main_), kReady);
}

TEST_F(SearchWindowTest, AnErrorPageForPageOneIsAskedForOnceMoreByTheKey) {
  Control("/_control/fault?mode=html&count=1&match=ArtistSearch");
  ASSERT_NO_FATAL_FAILURE(Start());
  Search("Pink Floyd");
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  const auto pages = ServerRequests("/onca/xml3");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[0].find("ArtistSearch=pink%20floyd&page=1"), std::string::npos);
  EXPECT_NE(pages[1].find("ArtistSearch=pinkfloyd&page=1"), std::string::npos);
  EXPECT_GT(AlbumRows(), 0) << "the second answer is read";
}

TEST_F(SearchWindowTest, StopEndsTheSearchWithTheAlbumsReadSoFar) {
  Control("/_control/fault?mode=slow&count=100&match=kettlecrane");
  ASSERT_NO_FATAL_FAILURE(Start());
  Search("Kettle & Crane");
  for (int i = 0; i < 1000 && AlbumRows() == 0; ++i) Sleep(10);  // page 1 is in
  ASSERT_EQ(AlbumRows(), 10);
  Click(kSearchButton);  // "Stop"
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  EXPECT_EQ(Text(main_), kReady);
  EXPECT_GE(AlbumRows(), 10);
  EXPECT_LT(AlbumRows(), 90);
}

// A server that drips its answers (a byte every four seconds, each within the time-out) holds
// a transfer for hours; Stop and Exit end it from this side. The bounds are generous for a
// loaded machine (the downloader's own test holds the cut to a second): without the cut a
// 256-byte read alone would take seventeen minutes.
TEST_F(SearchWindowTest, StopAndExitEndATransferThatTheServerDrips) {
  Control("/_control/fault?mode=drip&count=100&match=kettlecrane");
  ASSERT_NO_FATAL_FAILURE(Start());
  Search("Kettle & Crane");
  for (int i = 0; i < 1000 && AlbumRows() == 0; ++i) Sleep(10);  // page 1 is in, page 9 drips
  ASSERT_EQ(AlbumRows(), 10);
  Sleep(500);
  // Captions are paced: the progress after page 1 shows although no other step follows it.
  EXPECT_EQ(Text(main_), "Downloading... 4 %");
  const DWORD stopped = GetTickCount();
  Click(kSearchButton);  // "Stop"
  while (Searching() && GetTickCount() - stopped < 10000) Sleep(10);
  EXPECT_FALSE(Searching()) << "the search still runs 10 s after Stop";
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  EXPECT_EQ(AlbumRows(), 10);

  // The next search ends at once with the ten albums and fetches the pages the stop left out
  // behind it: they drip too, and Exit ends the program (and frees its single-instance mutex)
  // at once.
  Search("Kettle & Crane");
  EXPECT_FALSE(Searching()) << "a cached search ends at once";
  EXPECT_EQ(AlbumRows(), 10);
  for (int i = 0; i < 500 && ServerRequests("kettlecrane&page=").size() < 2; ++i) Sleep(10);
  ASSERT_EQ(ServerRequests("kettlecrane&page=").size(), 2u) << "the first missing page is asked for";
  Sleep(500);
  PostMessageA(main_, WM_CLOSE, 0, 0);  // what "Exit" does
  EXPECT_EQ(WaitForSingleObject(process_.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0))
      << "the program still runs 10 s after Exit";
}

// The menu's Stop ends the fetching of what a cached search lacked, which runs with the button
// at "Search": the page on its way (about five seconds) is cut off and no other follows.
TEST_F(SearchWindowTest, StopEndsTheFetchingBehindACachedSearch) {
  Control("/_control/fault?mode=slow&count=100&match=kettlecrane");
  ASSERT_NO_FATAL_FAILURE(Start());
  Search("Kettle & Crane");
  for (int i = 0; i < 1000 && AlbumRows() == 0; ++i) Sleep(10);  // page 1 is in, page 9 comes slowly
  ASSERT_EQ(AlbumRows(), 10);
  Click(kSearchButton);  // "Stop"
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());

  Search("Kettle & Crane");
  ASSERT_FALSE(Searching());
  for (int i = 0; i < 500 && ServerRequests("kettlecrane&page=").size() < 2; ++i) Sleep(10);
  ASSERT_EQ(ServerRequests("kettlecrane&page=").size(), 2u) << "the first missing page is asked for";
  Command(kStop);
  for (int i = 0; i < 80 && AlbumRows() == 10; ++i) Sleep(100);
  EXPECT_EQ(AlbumRows(), 10) << "the page on its way was not taken";
  EXPECT_EQ(ServerRequests("kettlecrane&page=").size(), 2u) << "no other page was asked for";
}

TEST_F(SearchWindowTest, CachedPagesAndCoversSurviveAStopDuringAReloadAndAnOfflineReload) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Search("The Cure");
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  const int rows = AlbumRows();
  ASSERT_GT(rows, 0);
  const auto covers = Snapshot(dir_.path() / "cache", true);
  ASSERT_GT(covers.size(), 1u);

  ASSERT_NO_FATAL_FAILURE(ReloadAndStopWhileTheCoversCome());
  EXPECT_EQ(Changed(covers, Snapshot(dir_.path() / "cache", true)), std::vector<std::string>{})
      << "every cached cover as it was";
  Search("the cure");
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  EXPECT_EQ(AlbumRows(), rows);

  // Reload with the catalogue out of reach and every cover cut off half-way: the cached
  // answer still shows the albums, and no cached file changes.
  Exit();
  ASSERT_EQ(WaitForSingleObject(process_.hProcess, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
  Forget();
  std::ofstream(dir_.path() / "corvantis.ini") << "catalogue_host_us = 127.0.0.1:" << ClosedLoopbackPort() << "\n";
  ASSERT_NO_FATAL_FAILURE(Start());
  Search("The Cure");
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  ASSERT_EQ(AlbumRows(), rows);
  const auto cached = Snapshot(dir_.path() / "cache");
  Control("/_control/reset");
  Control("/_control/fault?mode=cut&count=100&match=/images/");
  Command(kReload);
  for (int i = 0; i < 100 && !Searching(); ++i) Sleep(10);
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  EXPECT_EQ(AlbumRows(), rows);
  EXPECT_EQ(Text(main_), kSavedAnswer) << "the caption says the catalogue was not reached";
  EXPECT_EQ(Changed(cached, Snapshot(dir_.path() / "cache")), std::vector<std::string>{}) << "every cached file as it was";
  Search("the cure");
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  EXPECT_EQ(AlbumRows(), rows) << "still listed from the cache";
}

// An artist whose covers all failed (the image server answers 500): searched again, it is
// served from the cache with not one request, and the button reads "Search" at once; in the
// next run too.
TEST_F(SearchWindowTest, ACachedSearchWhoseCoversAllFailedMakesNoRequest) {
  Control("/_control/fault?mode=html&count=1000&match=/images/");
  ASSERT_NO_FATAL_FAILURE(Start());
  Search("The Cure");
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  const int rows = AlbumRows();
  ASSERT_GT(rows, 0);
  ASSERT_EQ(ServerRequests("/images/").size(), static_cast<size_t>(rows));
  EXPECT_TRUE(Snapshot(dir_.path() / "cache", true).empty()) << "no cover";
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "this run" : "the next run");
    const size_t requests = ServerRequests("").size();
    Search("the cure");
    EXPECT_FALSE(Searching()) << "ended at once";
    EXPECT_EQ(Text(main_), kReady);
    EXPECT_EQ(AlbumRows(), rows);
    Sleep(1000);  // time for a request that should not come
    EXPECT_EQ(ServerRequests("").size(), requests) << "not one request";
    Exit();
    ASSERT_EQ(WaitForSingleObject(process_.hProcess, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
    Forget();
    if (run == 0) {
      ASSERT_NO_FATAL_FAILURE(Start());
    }
  }
}

// A search cut short by Stop is over: the Cover page's large cover is fetched after it.
TEST_F(SearchWindowTest, AfterStopTheCoverPageGetsItsLargeCover) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Search("The Cure");
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  ASSERT_NO_FATAL_FAILURE(ReloadAndStopWhileTheCoversCome());
  Control("/_control/reset");

  SendMessageA(main_, PSM_SETCURSEL, 1, 0);  // the Cover page: the poll asks for the large cover
  for (int i = 0; i < 500 && ServerRequests("LZZZZZZZ").empty(); ++i) Sleep(10);
  ASSERT_EQ(ServerRequests("LZZZZZZZ").size(), 1u) << "the large cover is asked for";
  const std::string request = ServerRequests("LZZZZZZZ")[0];
  const std::string asin = request.substr(request.find("/images/P/") + 10, 10);
  const fs::path large = Cache("c/" + asin + "_B.cv");
  for (int i = 0; i < 500 && !fs::exists(large); ++i) Sleep(10);
  EXPECT_TRUE(fs::exists(large)) << large;
}

// A Reload answered with a server error keeps the saved page 1 byte for byte, shows its albums
// and says in the caption that the catalogue was not reached.
TEST_F(SearchWindowTest, AReloadAnsweredWithAnErrorKeepsAndShowsTheSavedAnswer) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Search("The Cure");
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  const int rows = AlbumRows();
  ASSERT_GT(rows, 0);
  const std::string page = ReadFileBytes(Cache("c/cure_1.cv").string());
  ASSERT_NE(page.find("<?xml"), std::string::npos);
  const size_t reports = ServerRequests("&page=1").size();

  Control("/_control/fault?mode=html&count=2&match=ArtistSearch");
  Command(kReload);
  for (int i = 0; i < 100 && !Searching(); ++i) Sleep(10);
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  EXPECT_EQ(ServerRequests("&page=1").size(), reports + 2) << "page 1 and its one retry";
  EXPECT_EQ(ReadFileBytes(Cache("c/cure_1.cv").string()), page);
  EXPECT_EQ(AlbumRows(), rows);
  EXPECT_EQ(Text(main_), kSavedAnswer);
  EXPECT_EQ(Status().rfind("The Cure - ", 0), 0u) << Status();

  // Answered again, it is a Reload as before.
  Command(kReload);
  for (int i = 0; i < 100 && !Searching(); ++i) Sleep(10);
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  EXPECT_EQ(Text(main_), kReady);
  EXPECT_EQ(AlbumRows(), rows);
}

TEST_F(SearchWindowTest, ARestartedTaskbarGetsTheTrayIconBack) {
  ASSERT_NO_FATAL_FAILURE(Start());
  for (int i = 0; i < 500 && !HasTrayIcon(main_); ++i) Sleep(10);
  ASSERT_TRUE(HasTrayIcon(main_));
  // A taskbar that restarts has none of the icons of before, and says so to every window.
  NOTIFYICONDATAA data{};
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = main_;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data));
  ASSERT_FALSE(HasTrayIcon(main_));
  SendMessageA(main_, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  EXPECT_TRUE(HasTrayIcon(main_));

  SendMessageA(main_, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindowVisible(main_)) << "closed to the tray, where the icon is";
  SendMessageA(main_, kTrayCallback, 0, WM_LBUTTONUP);
  EXPECT_TRUE(IsWindowVisible(main_));
}

TEST_F(SearchWindowTest, CloseGoesToTheTrayOrEndsAsThePreferenceSaysAndMovesAreSaved) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::string file = (dir_.path() / kPreferenceFileName).string();
  // The first save comes with the window's placement, once its initialisation is over.
  for (int i = 0; i < 500 && !fs::exists(file); ++i) Sleep(10);
  ASSERT_TRUE(fs::exists(file));
  SetWindowPos(main_, nullptr, 37, 41, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (int i = 0; i < 500 && CPreferences(file).m_nMainLeft != 37; ++i) Sleep(10);
  const CPreferences moved(file);
  EXPECT_EQ(moved.m_nMainLeft, 37);
  EXPECT_EQ(moved.m_nMainTop, 41);

  SendMessageA(main_, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindowVisible(main_));
  EXPECT_EQ(WaitForSingleObject(process_.hProcess, 500), static_cast<DWORD>(WAIT_TIMEOUT)) << "it lives on in the tray";
  SendMessageA(main_, kTrayCallback, 0, WM_LBUTTONUP);  // a click on the tray icon
  EXPECT_TRUE(IsWindowVisible(main_));
  TerminateProcess(process_.hProcess, 0);
  WaitForSingleObject(process_.hProcess, 10000);
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
  process_ = {};
  main_ = nullptr;

  CPreferences prefs((dir_.path() / kPreferenceFileName).string());
  prefs.m_bTrayOnClose = 0;
  ASSERT_TRUE(prefs.SavePreferences((dir_.path() / kPreferenceFileName).string()));
  ASSERT_NO_FATAL_FAILURE(Start());
  RECT r{};
  for (int i = 0; i < 500 && (GetWindowRect(main_, &r), r.left != 37); ++i) Sleep(10);
  EXPECT_EQ(r.left, 37) << "placed where it was left";
  PostMessageA(main_, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(WaitForSingleObject(process_.hProcess, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
}

// The own server hears of the program once per run (the release it asks for) and after each
// search that downloaded its answers (the album it settled on), never after a cached one.
TEST_F(SearchWindowTest, TheReleaseIsAskedForOnceAndEveryDownloadedSearchIsReported) {
  const std::string server = "current";
  const size_t versionsBefore = OwnRequests(server, "/own/misc/version2").size();
  const size_t reportsBefore = OwnRequests(server, "/own/top20_add.php").size();
  UseOwnServer(OwnServerBase(server));
  ASSERT_NO_FATAL_FAILURE(Start());
  Search("Santana");
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  ASSERT_TRUE(WaitForOwnRequests(server, "/own/top20_add.php", reportsBefore + 1));
  // The album the search settled on, as the page shows it: "<artist> - <title>" (the single
  // "Smooth" is credited to "Santana feat. Rob Thomas", which the report cuts short).
  const std::map<std::string, std::string> asins = {
      {"Santana", "B0CV080001"}, {"Abraxas", "B0CV080002"}, {"Supernatural", "B0CV080003"}, {"Smooth", "B0CV080004"}};
  const std::string status = Status();
  const size_t dash = status.find(" - ");
  ASSERT_NE(dash, std::string::npos) << status;
  const std::string artist = status.substr(0, dash);
  const std::string title = status.substr(dash + 3);
  ASSERT_EQ(asins.count(title), 1u) << status;
  const std::string asin = asins.at(title);
  const bool preview = fs::exists(Cache("s/" + asin + ".cv")) && fs::file_size(Cache("s/" + asin + ".cv")) >= 1000;
  EXPECT_EQ(OwnRequests(server, "/own/top20_add.php").back(),
            "GET /own/top20_add.php?title=" + EncodeQueryTerm(title) + "&asin=" + asin +
                "&artist=" + EncodeQueryTerm(artist) + "&preview=" + (preview ? "1" : "0") + " 200");

  Search("Pink Floyd");
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  ASSERT_TRUE(WaitForOwnRequests(server, "/own/top20_add.php", reportsBefore + 2));
  Search("Santana");  // from the cache
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  Search("AC/DC");
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  ASSERT_TRUE(WaitForOwnRequests(server, "artist=ac%2Fdc", 1));
  // The reports go one after the other: one for the cached search would have come first.
  const std::vector<std::string> reports = OwnRequests(server, "/own/top20_add.php");
  ASSERT_EQ(reports.size(), reportsBefore + 3);
  EXPECT_EQ(reports[reportsBefore + 1].find("asin=B0CV08"), std::string::npos) << "not a Santana album: "
                                                                              << reports[reportsBefore + 1];
  EXPECT_EQ(OwnRequests(server, "/own/misc/version2").size(), versionsBefore + 1) << "one version request a run";
  EXPECT_EQ(ReadFileBytes((dir_.path() / "chkver.dat").string()), "2.0m");
  EXPECT_EQ(WaitForMessageBox(0), nullptr) << "the release is this one";
  Exit();
}

// Only an answer of four characters that names another release brings the question; "Yes"
// opens the download page, "No" nothing. An earlier run's answer left in the file counts for
// nothing when this run's request fails.
TEST_F(SearchWindowTest, AnotherReleaseIsOfferedAndOnlyThen) {
  struct Case {
    const char* server;  // null: nothing listens
    const char* release;
    int answer;
  };
  const Case cases[] = {
      {"newer", "2.1b", IDYES},
      {"newer", "2.1b", IDNO},
      {"short", "2.0", 0},
      {"long", "2.0m0", 0},
      {nullptr, "", 0},
  };
  testing_support::ShellRecorder browser;
  size_t opened = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.server ? c.server : "down") + " " + std::to_string(c.answer));
    const std::string base = c.server ? OwnServerBase(c.server)
                                      : "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/own/";
    UseOwnServer(base);
    fs::remove_all(dir_.path() / "cache");  // every run downloads its search
    testing_support::WriteFileBytes((dir_.path() / "chkver.dat").string(), "2.1b");
    const size_t reports = c.server ? OwnRequests(c.server, "/own/top20_add.php").size() : 0;
    ASSERT_NO_FATAL_FAILURE(Start());
    Search("Santana");
    ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
    if (c.answer) {
      const HWND box = WaitForMessageBox(10000);
      ASSERT_NE(box, nullptr);
      const std::vector<std::string> texts = StaticTexts(box);
      EXPECT_NE(std::find(texts.begin(), texts.end(), kQuestion), texts.end());
      EXPECT_TRUE(ShowsIcon(box));
      EXPECT_NE(GetDlgItem(box, IDYES), nullptr);
      EXPECT_NE(GetDlgItem(box, IDNO), nullptr);
      PostMessageA(box, WM_COMMAND, MAKEWPARAM(c.answer, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, c.answer)));
      if (c.answer == IDYES) {
        EXPECT_EQ(browser.WaitForAddress(opened++), base + "download.php");
      }
      // "Buy New" afterwards: its address must be the next one the browser sees.
      Command(kBuyNew);
      EXPECT_EQ(browser.WaitForAddress(opened++).rfind(base + "buy_music.php?album=", 0), 0u);
    } else {
      // The version request is served before the report, on the same downloader.
      if (c.server) {
        ASSERT_TRUE(WaitForOwnRequests(c.server, "/own/top20_add.php", reports + 1));
      }
      EXPECT_EQ(WaitForMessageBox(1500), nullptr);
      EXPECT_EQ(ReadFileBytes((dir_.path() / "chkver.dat").string()), c.release);
    }
    EXPECT_EQ(browser.Addresses().size(), opened);
    Exit();
    ASSERT_EQ(WaitForSingleObject(process_.hProcess, 10000), WAIT_OBJECT_0);
    Forget();
  }
}

// Covers no album needs, as a hostile catalogue serves them: 30,000 pixels a side as every
// medium picture and 20,000 as the large one (with its ".jpg" address and "image/jpeg"), a few
// MB each, which a decoder would make gigabytes. Fetched, and then left in the cache for the
// next start, offline: the program stays within a few hundred MB, answers at once, shows the
// placeholder and empties each file it refused, so that it is not decoded again.
TEST_F(SearchWindowTest, CoversLargerThanAnyCoverShowThePlaceholderFetchedAndFromTheCache) {
  constexpr SIZE_T kMostMegabytes = 300;
  const auto answers = [this] {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(main_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0;
  };
  const auto peakMegabytes = [this] {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(process_.hProcess, &counters, sizeof counters) ? counters.PeakWorkingSetSize >> 20
                                                                               : SIZE_T{0};
  };
  const std::string artist = "Santana";
  const fs::path covers = dir_.path() / "cache" / MakeArtistKey(artist).substr(0, 1);
  // The cover files of the artist's albums, medium or large, with their sizes.
  const auto coverFiles = [&](bool large) {
    std::map<std::string, uintmax_t> sizes;
    for (const auto& entry : fs::directory_iterator(covers)) {
      const std::string name = entry.path().filename().string();
      const bool isLarge = name.size() > 5 && name.compare(name.size() - 5, 5, "_B.cv") == 0;
      if (isLarge == large && (large || name.find('_') == std::string::npos)) sizes[name] = entry.file_size();
    }
    return sizes;
  };
  const auto emptied = [&](bool large) {
    for (int i = 0; i < 1500; ++i, Sleep(10)) {
      for (const auto& [name, size] : coverFiles(large)) {
        if (size == 0) return name;
      }
    }
    return std::string();
  };
  const auto shot = [](HWND window, const std::string& name) {
    CreateDirectoryA(CORVANTIS_SCREENSHOTS, nullptr);
    EXPECT_TRUE(SaveScreenshot(window, std::string(CORVANTIS_SCREENSHOTS) + "/" + name)) << name;
  };
  const std::string medium30000 = ServerBody("/images/P/x.jpg?fault=png30000");
  const std::string large20000 = ServerBody("/images/P/x.jpg?fault=png20000");
  ASSERT_GT(medium30000.size(), 1000000u);
  ASSERT_LT(medium30000.size(), 5000000u);

  Control("/_control/fault?mode=png30000&count=100&match=MZZZZZZZ");
  Control("/_control/fault?mode=png20000&count=100&match=LZZZZZZZ");
  ASSERT_NO_FATAL_FAILURE(Start());
  Search(artist);
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  ASSERT_GT(AlbumRows(), 0);
  // The Albums page shows the chosen album's medium cover, refused: emptied.
  EXPECT_NE(emptied(false), "");
  EXPECT_TRUE(answers());
  shot(main_, "hostile-albums.png");

  SendMessageA(main_, PSM_SETCURSEL, 1, 0);  // the Cover page fetches the large cover
  EXPECT_NE(emptied(true), "") << "the large cover arrived and was refused";
  EXPECT_EQ(ServerRequests("LZZZZZZZ").size(), 1u);
  EXPECT_TRUE(answers());
  EXPECT_EQ(Text(main_), kReady);
  shot(main_, "hostile-cover.png");
  const SIZE_T fetchedPeak = peakMegabytes();
  RecordProperty("fetched_peak_mb", static_cast<int>(fetchedPeak));
  EXPECT_GT(fetchedPeak, 0u);
  EXPECT_LT(fetchedPeak, kMostMegabytes);

  // The next start, offline, with the pictures back in the cache as an older version left them.
  Exit();
  ASSERT_EQ(WaitForSingleObject(process_.hProcess, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
  Forget();
  for (const bool large : {false, true}) {
    for (const auto& [name, size] : coverFiles(large)) {
      std::ofstream(covers / name, std::ios::binary) << (large ? large20000 : medium30000);
    }
  }
  std::ofstream(dir_.path() / "corvantis.ini") << "catalogue_host_us = 127.0.0.1:" << ClosedLoopbackPort() << "\n";
  ASSERT_NO_FATAL_FAILURE(Start());
  Search(artist);
  ASSERT_NO_FATAL_FAILURE(WaitUntilDone());
  const std::string medium = emptied(false);
  EXPECT_NE(medium, "");
  SendMessageA(main_, PSM_SETCURSEL, 1, 0);
  EXPECT_NE(emptied(true), "");
  EXPECT_TRUE(answers());
  shot(main_, "hostile-cover-cached.png");

  // The mini window, first shown now, meets the medium cover once more.
  ASSERT_NE(medium, "");
  std::ofstream(covers / medium, std::ios::binary) << medium30000;
  SendMessageA(main_, WM_COMMAND, MAKEWPARAM(ID_SHOW_MINI, 0), 0);
  HWND mini = nullptr;
  for (int i = 0; i < 500 && !mini; ++i, Sleep(10)) {
    for (HWND w : WindowsOf(process_.dwProcessId)) {
      if (GetDlgItem(w, IDC_MINI_PICTURE) && IsWindowVisible(w)) mini = w;
    }
  }
  ASSERT_NE(mini, nullptr);
  EXPECT_EQ(emptied(false), medium);
  shot(mini, "hostile-mini.png");
  SendMessageA(main_, WM_COMMAND, MAKEWPARAM(ID_SHOW_MAIN, 0), 0);
  EXPECT_TRUE(answers());
  const SIZE_T cachedPeak = peakMegabytes();
  RecordProperty("cached_peak_mb", static_cast<int>(cachedPeak));
  EXPECT_GT(cachedPeak, 0u);
  EXPECT_LT(cachedPeak, kMostMegabytes);
  EXPECT_EQ(WaitForSingleObject(process_.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "still running";
}

}  // namespace
