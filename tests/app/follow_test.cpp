// The program's main job end to end: corvantis.exe (a private copy, with the cache beside it)
// follows the stand-in player, searches the stand-in catalogue server for the playing artist,
// chooses the album for tags and writes the proposal into the playing file.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "base/picture_header.h"
#include "catalogue/naming.h"
#include "covers/imaging_win.h"
#include "prefs/preferences.h"
#include "tags/tag_file.h"
#include "tests/app/program.h"
#include "tests/app/search_server.h"
#include "tests/player/standin_process.h"
#include "tests/support/test_support.h"
#include "tests/tags/mp3_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;
using Lines = std::vector<std::string>;

constexpr char kReady[] = "Corvantis - Ready";

// Albums page
constexpr int kAlbumsSearchBox = 1000;
constexpr int kAlbumsStatus = 1001;
constexpr int kAlbumsSearch = 1005;
constexpr int kAlbumsList = 1003;
constexpr int kAlbumsGenre = 1004;
constexpr int kAlbumsUseForTags = 1013;
constexpr int kAlbumsTracks = 1002;
constexpr int kAlbumsScan = 1012;
// ID3 Manager page
constexpr int kPath = 1000;
constexpr int kTagTitle = 1006;
constexpr int kTagArtist = 1004;
constexpr int kTagAlbum = 1014;
constexpr int kNewTrack = 1002;
constexpr int kNewTitle = 1019;
constexpr int kNewArtist = 1020;
constexpr int kNewAlbum = 1021;
constexpr int kNewYear = 1022;
constexpr int kNewGenre = 1023;
constexpr int kId3Status = 1009;
constexpr int kEmbedCover = 1400;
constexpr int kPrefSave = 1005;
constexpr int kNext = 1011;
constexpr int kRepair = 1013;
constexpr int kRename = 1010;
constexpr int kRepairAll = 5685;
constexpr int kRenameAll = 5686;
constexpr int kUndo = 1420;
constexpr int kAllIds[] = {1000, 1001, 1002, 1004, 1006, 1007, 1008, 1014, 1015, 1016, 1017, 1018,
                           1019, 1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027};

// Catalogue requests the server has seen that contain the text.
size_t Requests(const std::string& containing) {
  std::istringstream log(ReadFileBytes(std::string(SEARCH_SERVER_STATE) + "/requests.log"));
  size_t count = 0;
  for (std::string line; std::getline(log, line);) {
    const std::string request = line.substr(0, line.find('\t'));
    if (request.find("/onca/xml3") != std::string::npos && request.find(containing) != std::string::npos) ++count;
  }
  return count;
}

std::string Text(HWND window) {
  char text[1024] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// A message to a window of another process. A program that stops answering fails the test
// after half a minute instead of holding it (and the run) for good.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, 30000, &result)) {
    ADD_FAILURE() << "no answer to message " << message << " within 30 s";
  }
  return static_cast<LRESULT>(result);
}

// Edit controls of another process give their text only to WM_GETTEXT.
std::string Field(HWND page, int id) {
  char text[1024] = "";
  Send(GetDlgItem(page, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

// Whether the window's thread answers within a tenth of a second.
bool Answers(HWND window) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 100, &result) != 0;
}

class FollowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Control("/_control/reset");
    fs::copy_file(fs::path(ProgramPath()), dir_.path() / "corvantis.exe");
    std::ofstream(dir_.path() / "corvantis.ini") << "catalogue_host_us = 127.0.0.1:" << ServerPort() << "\n";
    fs::create_directories(dir_.path() / "music");
    misery_ = Mp3("The Beatles - Misery.mp3", "Misery", "The Beatles", "Please Please Me");
    yesterday_ = Mp3("The Beatles - Yesterday.mp3", "Yesterday", "The Beatles", "Help!");
    lucifer_ = Mp3("Pink Floyd - Lucifer Sam.mp3", "Lucifer Sam", "Pink Floyd", "The Piper at the Gates of Dawn");
  }

  // A small MP3 with an ID3v1 tag, in the test's music folder; its path.
  std::string Mp3(const std::string& name, const std::string& title, const std::string& artist,
                  const std::string& album) {
    const std::string path = (dir_.path() / "music" / name).string();
    WriteFileBytes(path, tagtest::SilentAudio(20) + tagtest::V1Tag(title, artist, album, "", "", 0, 255));
    return path;
  }

  // The preference file the program starts with, changed as the test needs.
  template <typename Change>
  void SavePreferences(Change change) {
    const std::string file = (dir_.path() / kPreferenceFileName).string();
    CPreferences prefs(file);
    change(prefs);
    ASSERT_TRUE(prefs.SavePreferences(file));
  }

  void StartPlayer(const std::vector<std::string>& options = {"--play"}) {
    std::vector<std::string> arguments = options;
    arguments.push_back(player_.WritePlaylist("list.m3u", {misery_, yesterday_, lucifer_}));
    ASSERT_TRUE(player_.Start(arguments));
  }

  void StartProgram() {
    program_ = std::make_unique<Program>("", dir_.path().string(), (dir_.path() / "corvantis.exe").string());
    ASSERT_TRUE(program_->started());
    main_ = program_->WaitForWindow("#32770", kReady, 20000);
    ASSERT_NE(main_, nullptr);
    for (HWND page : ChildrenOfClass(main_, "#32770")) {
      if (Text(page) == "Albums") albums_ = page;
      if (Text(page) == "ID3 Manager") id3_ = page;
    }
    ASSERT_NE(albums_, nullptr);
    ASSERT_NE(id3_, nullptr);
  }
  // The page writes its fields when it paints, so it has to be in sight.
  void ShowPage(int index) { Send(main_, PSM_SETCURSEL, static_cast<WPARAM>(index), 0); }

  void Click(HWND page, int id) {
    Send(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
  }
  bool Searching() const { return Field(albums_, kAlbumsSearch) == "Stop"; }
  // Waits until the page shows the file and the search it started, if any, has ended.
  void WaitForTrack(const std::string& path) {
    ASSERT_TRUE(Eventually([&] { return Field(id3_, kPath) == path; })) << Field(id3_, kPath);
    ASSERT_TRUE(Eventually([&] { return !Searching() && Text(main_) == kReady; }));
  }
  int AlbumRows() const {
    return static_cast<int>(Send(GetDlgItem(albums_, kAlbumsList), LVM_GETITEMCOUNT, 0, 0));
  }
  std::string AlbumRowTitle(int row) const {
    // The list belongs to another process: the text travels through a buffer there.
    return ListViewText(GetDlgItem(albums_, kAlbumsList), row, 0);
  }

  testing_support::TempDir dir_;
  std::string misery_, yesterday_, lucifer_;
  StandinProcess player_;
  std::unique_ptr<Program> program_;
  HWND main_ = nullptr;
  HWND albums_ = nullptr;
  HWND id3_ = nullptr;
};

TEST_F(FollowTest, FollowsThePlayingTrackChoosesItsAlbumAndRepairsItsTags) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer());
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ShowPage(3);

  // The playing file, its tags and a proposal; the search for its artist starts by itself.
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(misery_));
  EXPECT_EQ(Field(id3_, kTagTitle), "Misery");
  EXPECT_EQ(Field(id3_, kTagArtist), "The Beatles");
  EXPECT_EQ(Field(id3_, kTagAlbum), "Please Please Me");
  EXPECT_EQ(Requests("ArtistSearch=%20beatles&page=1"), 1u);
  const size_t searches = Requests("");

  // Album and track match exactly: that album is current, marked as the best (first after
  // the sort by score) and the album for tags.
  EXPECT_EQ(Field(albums_, kAlbumsStatus), "The Beatles - Please Please Me");
  ASSERT_GT(AlbumRows(), 1);
  EXPECT_EQ(AlbumRowTitle(0), "Please Please Me");
  EXPECT_EQ(Field(id3_, kNewTrack), "2");
  EXPECT_EQ(Field(id3_, kNewTitle), "Misery");
  EXPECT_EQ(Field(id3_, kNewArtist), "The Beatles");
  EXPECT_EQ(Field(id3_, kNewAlbum), "Please Please Me");
  EXPECT_EQ(Field(id3_, kNewYear), "1963");
  const std::string genre = Field(albums_, kAlbumsGenre).substr(std::string("Genre: ").size());
  EXPECT_FALSE(genre.empty());
  EXPECT_EQ(Field(id3_, kNewGenre), genre);

  // Repair writes the proposal while the player lets go of the file.
  const std::string before = ReadFileBytes(misery_);
  player_.TakeLog();
  Click(id3_, kRepair);
  EXPECT_EQ(Field(id3_, kId3Status), "Tag changed");
  const std::string after = ReadFileBytes(misery_);
  EXPECT_EQ(tagtest::AudioStream(after), tagtest::AudioStream(before));
  CTagFile written;
  written.LoadFile(misery_);
  EXPECT_EQ(written.GetInfo().Get(TagText::kAlbum), "Please Please Me");
  EXPECT_EQ(written.GetInfo().Get(TagText::kYear), "1963");
  EXPECT_EQ(written.GetInfo().Get(TagText::kTrackNumber).substr(0, 1), "2");
  EXPECT_EQ(written.GetInfo().Get(TagText::kGenre), genre);
  const Lines log = player_.TakeLog();
  const auto at = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) - log.begin(); };
  const auto stop = at("main command 40047 0"), update = at("main user 0 243"), play = at("main command 40045 0");
  EXPECT_LT(stop, update);
  EXPECT_LT(update, play);
  EXPECT_LT(play, static_cast<long>(log.size())) << "the player plays again";

  // Another track by the same artist: scored again, no catalogue request.
  Click(id3_, kNext);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(yesterday_));
  ASSERT_TRUE(Eventually([&] { return Field(albums_, kAlbumsStatus) == "The Beatles - Help!"; }))
      << Field(albums_, kAlbumsStatus);
  EXPECT_EQ(AlbumRowTitle(0), "Help!");
  EXPECT_EQ(Field(id3_, kNewAlbum), "Help!");
  EXPECT_EQ(Field(id3_, kNewTrack), "13");
  EXPECT_EQ(Requests(""), searches);

  // Another artist: a new search.
  Click(id3_, kNext);
  ASSERT_TRUE(Eventually([&] { return Requests("ArtistSearch=pink%20floyd&page=1") == 1; }));
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(lucifer_));
  EXPECT_EQ(Field(albums_, kAlbumsStatus), "Pink Floyd - The Piper at the Gates of Dawn");
  EXPECT_EQ(Field(id3_, kNewAlbum), "The Piper at the Gates of Dawn");
}

// With "Show only searched artist" on, a typed search for another artist than the one playing
// lists that artist's albums: the filter keeps to the artist of the search on show.
TEST_F(FollowTest, OnlyTheSearchedArtistIsTheTypedOneWhileAnotherPlays) {
  ASSERT_NO_FATAL_FAILURE(SavePreferences([](CPreferences& prefs) { prefs.m_bOnlySearchedArtist = 1; }));
  ASSERT_NO_FATAL_FAILURE(StartPlayer());
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ShowPage(3);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(misery_));
  const int beatles = AlbumRows();
  ASSERT_GT(beatles, 0) << "the playing artist's search lists its albums";

  SetDlgItemTextA(albums_, kAlbumsSearchBox, "Pink Floyd");
  Click(albums_, kAlbumsSearch);
  ASSERT_TRUE(Eventually([&] { return !Searching() && Text(main_) == kReady && Requests("pink%20floyd") == 1; }));
  ASSERT_GT(AlbumRows(), 0);
  for (int row = 0; row < AlbumRows(); ++row) {
    EXPECT_EQ(MakeArtistKey(ListViewText(GetDlgItem(albums_, kAlbumsList), row, 1)), "pinkfloyd") << row;
  }
  EXPECT_NE(Field(albums_, kAlbumsStatus), "Play a music or search something");
  EXPECT_EQ(Field(id3_, kPath), misery_) << "the Beatles still play";
}

// Every colour of a picture file, as the program's imaging decodes it.
std::set<COLORREF> Colours(const std::string& path) {
  std::set<COLORREF> colours;
  const auto imaging = imaging::Session::Acquire();
  const HBITMAP picture = imaging ? imaging->DecodeFile(path, RGB(0, 0, 0)) : nullptr;
  BITMAP bits{};
  if (!picture || !GetObjectA(picture, sizeof bits, &bits) || bits.bmBitsPixel != 32) return colours;
  const auto* pixels = static_cast<const DWORD*>(bits.bmBits);
  for (LONG i = 0; i < bits.bmWidth * bits.bmHeight; ++i) {
    colours.insert(RGB((pixels[i] >> 16) & 0xFF, (pixels[i] >> 8) & 0xFF, pixels[i] & 0xFF));
  }
  DeleteObject(picture);
  return colours;
}

// The headless demo run's helper: it waits until the playing track is followed to the end, then
// photographs the pages that show it.
TEST_F(FollowTest, TheRunHelperWaitsForTheFollowedTrackThenPhotographsItsPages) {
  // A track on two albums: both are scored, one of them chosen.
  const std::string smooth = Mp3("Santana - Smooth.mp3", "Smooth", "Santana", "Supernatural");
  ASSERT_TRUE(player_.Start({"--play", player_.WritePlaylist("smooth.m3u", {smooth})}));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const Program followed("followed 60000", dir_.path().string(), WINTOOL_EXE);
  ASSERT_EQ(followed.WaitForExit(70000), 0u);
  EXPECT_EQ(Text(main_), kReady);
  EXPECT_FALSE(Searching());
  EXPECT_EQ(Field(id3_, kPath), smooth);
  EXPECT_EQ(Field(id3_, kNewAlbum), "Supernatural");
  EXPECT_EQ(Field(albums_, kAlbumsStatus), "Santana - Supernatural");

  const fs::path shots = dir_.path() / "shots";
  const Program photographed("shots \"" + shots.string() + "\"", dir_.path().string(), WINTOOL_EXE);
  ASSERT_EQ(photographed.WaitForExit(30000), 0u);
  // The Albums page with the rows coloured: the chosen album marked, the other scored album
  // tinted, the matched track in red.
  const std::set<COLORREF> albums = Colours((shots / "albums.png").string());
  for (const COLORREF colour : {RGB(255, 190, 190), RGB(255, 210, 210), RGB(255, 0, 0)}) {
    EXPECT_EQ(albums.count(colour), 1u) << std::hex << colour;
  }
  for (const char* page : {"cover.png", "id3-manager.png"}) EXPECT_FALSE(Colours((shots / page).string()).empty()) << page;
}

// A tag that must grow on a full disk: the page says so and the file is as it was.
TEST_F(FollowTest, OnAFullDiskRepairSaysItCannotAndTheFileStaysWhole) {
  const std::string disk = SMALL_DISK;
  if (!fs::exists(disk + "/small-disk")) GTEST_SKIP() << "no small disk at " << disk << " (mounting it needs root)";
  const std::string song = disk + "/The Beatles - Misery.mp3", filler = disk + "/filler";
  WriteFileBytes(song, tagtest::SilentAudio(300) + tagtest::V1Tag("Misery", "The Beatles", "", "", "", 0, 255));
  testing_support::FillDisk(filler);
  const std::string before = ReadFileBytes(song);
  ASSERT_TRUE(player_.Start({"--play", player_.WritePlaylist("full.m3u", {song})}));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ShowPage(3);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(song));
  Click(id3_, kRepair);
  EXPECT_EQ(Field(id3_, kId3Status), "Can't repair the file");
  EXPECT_EQ(ReadFileBytes(song), before);
  EXPECT_EQ(tagtest::FolderEntries(disk), (std::vector<std::string>{"The Beatles - Misery.mp3", "filler", "small-disk"}));
  fs::remove(filler);
  fs::remove(song);
}

TEST_F(FollowTest, WithoutAPlayerEveryFieldIsEmpty) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer());
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ShowPage(3);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(misery_));
  // The player goes away: the next poll empties the page.
  PostMessageA(player_.mainWindow(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(Eventually([&] { return Field(id3_, kPath).empty(); }));
  ASSERT_TRUE(Eventually([&] { return Field(id3_, kNewTitle).empty(); }));
  for (int id : kAllIds) EXPECT_EQ(Field(id3_, id), "") << id;
}

TEST_F(FollowTest, WithAutoSearchOffNextMovesThePlayerAndThePageStays) {
  ASSERT_NO_FATAL_FAILURE(SavePreferences([](CPreferences& prefs) { prefs.m_bAutoSearch = 0; }));
  ASSERT_NO_FATAL_FAILURE(StartPlayer());
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ShowPage(3);
  player_.TakeLog();
  Click(id3_, kNext);
  Click(id3_, kNext);
  // Three polls' time: none of them looks at the player.
  Sleep(3000);
  EXPECT_EQ(player_.TakeLog(), (Lines{"main command 40048 0", "main command 40048 0"}));
  EXPECT_EQ(Field(id3_, kPath), "");
  EXPECT_EQ(Requests(""), 0u);
}

TEST_F(FollowTest, AHungPlayerLeavesTheProgramResponsive) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer());
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ShowPage(3);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(misery_));
  ShowPage(0);
  // The player stops answering for 15 seconds, while the program goes on polling it.
  PostMessageA(player_.mainWindow(), WM_USER, 15, 9900);
  ASSERT_TRUE(Eventually([&] { return !Answers(player_.mainWindow()); }));
  Sleep(2500);
  // Typed and posted input still reaches the program while the player hangs: "Use for tags"
  // turns to the ID3 Manager page, and the search box takes text.
  const HWND tabs = reinterpret_cast<HWND>(Send(main_, PSM_GETTABCONTROL, 0, 0));
  ASSERT_EQ(Send(tabs, TCM_GETCURSEL, 0, 0), 0);
  PostMessageA(albums_, WM_COMMAND, MAKEWPARAM(kAlbumsUseForTags, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(albums_, kAlbumsUseForTags)));
  EXPECT_TRUE(Eventually([&] { return Send(tabs, TCM_GETCURSEL, 0, 0) == 3; }));
  SetDlgItemTextA(albums_, kAlbumsSearchBox, "still here");
  EXPECT_EQ(Field(albums_, kAlbumsSearchBox), "still here");
  EXPECT_FALSE(Answers(player_.mainWindow())) << "the player hung throughout";
  // Once it answers again it is followed again.
  ASSERT_TRUE(Eventually([&] { return Answers(player_.mainWindow()); }));
  EXPECT_TRUE(Eventually([&] { return Field(id3_, kPath) == misery_; })) << Field(id3_, kPath);
}

// Renaming and the whole-playlist runs, against the stand-in player on real files.
class PlaylistRunTest : public FollowTest {
 protected:
  void SavePreferences(const std::function<void(CPreferences&)>& change) {
    const std::string file = (dir_.path() / kPreferenceFileName).string();
    CPreferences prefs(file);
    change(prefs);
    ASSERT_TRUE(prefs.SavePreferences(file));
  }
  // The program's message box once it shows, with its text; Yes or No ends it.
  void Answer(const std::string& question, int button) {
    const HWND box = program_->WaitForWindow("#32770", "Corvantis", 20000);
    ASSERT_NE(box, nullptr);
    const std::vector<std::string> texts = StaticTexts(box);
    EXPECT_NE(std::find(texts.begin(), texts.end(), question), texts.end()) << question;
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
    // A box that follows this one would otherwise be taken for it while it closes.
    ASSERT_TRUE(Eventually([&] { return !IsWindow(box); }));
  }
  // What the player says of itself: its entry, whether it plays, how far into the track.
  LRESULT Ask(LPARAM code) const { return Send(player_.mainWindow(), WM_USER, 0, code); }
  static long IndexOf(const Lines& log, const std::string& line) {
    return static_cast<long>(std::find(log.begin(), log.end(), line) - log.begin());
  }
};

TEST_F(PlaylistRunTest, RenameKeepsTheEntryAtItsIndexAndThePlayerPlaying) {
  SavePreferences([](CPreferences& prefs) { prefs.m_strFileNameFormat = "TITLE (ARTIST)"; });
  ASSERT_NO_FATAL_FAILURE(StartPlayer());
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ShowPage(3);
  Click(id3_, kNext);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(yesterday_));
  const std::string bytes = ReadFileBytes(yesterday_);
  player_.TakeLog();
  Click(id3_, kRename);
  EXPECT_EQ(Field(id3_, kId3Status), "File renamed");
  const std::string renamed = (dir_.path() / "music" / "Yesterday (The Beatles).mp3").string();
  EXPECT_FALSE(fs::exists(yesterday_));
  EXPECT_EQ(ReadFileBytes(renamed), bytes);
  EXPECT_EQ(Field(id3_, kPath), renamed);
  const Lines log = player_.TakeLog();
  const long remove = IndexOf(log, "editor user 104 1");
  const long insert = IndexOf(log, "editor copydata 106 264 1 " + renamed);
  const long select = IndexOf(log, "main user 1 121");
  const long play = IndexOf(log, "main command 40045 0");
  EXPECT_LT(IndexOf(log, "main command 40047 0"), remove);
  EXPECT_LT(remove, insert);
  EXPECT_LT(insert, select);
  EXPECT_LT(select, play);
  EXPECT_LT(play, static_cast<long>(log.size()));
  EXPECT_EQ(Ask(125), 1) << "the entry keeps its index";
  EXPECT_EQ(Ask(124), 3);
  EXPECT_EQ(Ask(104), 1) << "the player plays on";

  // The same name again: nothing to do, and still a success.
  Click(id3_, kRename);
  EXPECT_EQ(Field(id3_, kId3Status), "File renamed");
  EXPECT_EQ(ReadFileBytes(renamed), bytes);
}

TEST_F(PlaylistRunTest, ARepairRunRepairsEveryFileFromTheCacheSkipsAMissingOneAndPutsThePlayerBack) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer());
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ShowPage(3);
  Click(id3_, kNext);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(yesterday_));
  std::map<std::string, std::string> before;
  for (const std::string& file : {misery_, yesterday_, lucifer_}) before[file] = ReadFileBytes(file);

  // No: nothing changes.
  player_.TakeLog();
  PostMessageA(id3_, WM_COMMAND, kRepairAll, 0);
  ASSERT_NO_FATAL_FAILURE(Answer("Once the process is started it cannot be stopped. \nArtists you haven't looked "
                                 "with Corvantis won't be repaired. \nDo you want to continue?",
                                 IDNO));
  ASSERT_TRUE(Eventually([&] { return Answers(id3_) && !program_->HasWindow("Corvantis"); }));
  for (const std::string& line : player_.TakeLog()) {
    EXPECT_NE(line, "main command 40047 0") << "the player was stopped";
    EXPECT_EQ(line.find(" 121"), std::string::npos) << line;
  }
  for (const auto& [file, bytes] : before) EXPECT_EQ(ReadFileBytes(file), bytes) << file;

  // Yes, with the third file gone: the first two are repaired, the third is skipped.
  fs::remove(lucifer_);
  const size_t requests = Requests("");
  const LRESULT time = Ask(105);
  PostMessageA(id3_, WM_COMMAND, kRepairAll, 0);
  ASSERT_NO_FATAL_FAILURE(Answer("Once the process is started it cannot be stopped. \nArtists you haven't looked "
                                 "with Corvantis won't be repaired. \nDo you want to continue?",
                                 IDYES));
  ASSERT_TRUE(Eventually([&] { return Field(id3_, kId3Status) == "Playlist repaired"; })) << Field(id3_, kId3Status);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(yesterday_));
  const Lines log = player_.TakeLog();
  for (const char* entry : {"main user 0 121", "main user 1 121", "main user 2 121"}) {
    EXPECT_LT(IndexOf(log, entry), static_cast<long>(log.size())) << entry;
  }
  EXPECT_EQ(Requests(""), requests) << "the run only reads the cache";
  for (const std::string& file : {misery_, yesterday_}) {
    CTagFile written;
    written.LoadFile(file);
    EXPECT_EQ(written.GetInfo().Get(TagText::kEncoder), "Corvantis") << file;
    EXPECT_EQ(tagtest::AudioStream(ReadFileBytes(file)), tagtest::AudioStream(before[file])) << file;
  }
  EXPECT_FALSE(fs::exists(lucifer_));
  EXPECT_TRUE(Eventually([&] { return Ask(104) == 1; })) << "the player plays again";
  EXPECT_EQ(Ask(125), 1) << "on its entry";
  EXPECT_GE(Ask(105), time) << "from where it was";
}

TEST_F(PlaylistRunTest, ARenameRunRenamesEveryEntryAndThePlaylistPointsAtTheNewNames) {
  SavePreferences([](CPreferences& prefs) { prefs.m_strFileNameFormat = "ALBUM - TITLE"; });
  ASSERT_NO_FATAL_FAILURE(StartPlayer());
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ShowPage(3);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(misery_));
  player_.TakeLog();
  PostMessageA(id3_, WM_COMMAND, kRenameAll, 0);
  ASSERT_NO_FATAL_FAILURE(
      Answer("Once the process is started it cannot be stopped. \nDo you want to continue?", IDYES));
  ASSERT_TRUE(Eventually([&] { return Field(id3_, kId3Status) == "Playlist renamed"; })) << Field(id3_, kId3Status);
  const fs::path music = dir_.path() / "music";
  const Lines log = player_.TakeLog();
  int index = 0;
  for (const char* name : {"Please Please Me - Misery.mp3", "Help! - Yesterday.mp3",
                           "The Piper at the Gates of Dawn - Lucifer Sam.mp3"}) {
    const std::string path = (music / name).string();
    EXPECT_TRUE(fs::exists(path)) << name;
    const std::string at = " " + std::to_string(index++);
    EXPECT_LT(IndexOf(log, "editor user 104" + at), IndexOf(log, "editor copydata 106 264" + at + " " + path)) << name;
  }
  EXPECT_EQ(tagtest::FolderEntries(music.string()).size(), 3u);
  // The status is written before the player is put back.
  EXPECT_TRUE(Eventually([&] { return Ask(104) == 1; })) << "the player plays again";
  EXPECT_EQ(Ask(125), 0);
}

// The repair run holds the window thread, but its questions are message boxes: a search kept
// running by a catalogue answer that drips is still running when the run is asked for.
TEST_F(PlaylistRunTest, DuringASearchTheRepairRunOnlyWarnsAndTheRenameRunStillAsks) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer());
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ShowPage(3);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(misery_));
  std::map<std::string, std::string> before;
  for (const std::string& file : {misery_, yesterday_, lucifer_}) before[file] = ReadFileBytes(file);
  Control("/_control/fault?mode=drip&count=100&match=kettlecrane");
  SetDlgItemTextA(albums_, kAlbumsSearchBox, "Kettle & Crane");
  Click(albums_, kAlbumsSearch);
  ASSERT_TRUE(Searching());

  player_.TakeLog();
  PostMessageA(id3_, WM_COMMAND, kRepairAll, 0);
  ASSERT_NO_FATAL_FAILURE(Answer("Once the process is started it cannot be stopped. \nArtists you haven't looked "
                                 "with Corvantis won't be repaired. \nDo you want to continue?",
                                 IDYES));
  ASSERT_NO_FATAL_FAILURE(Answer("You have to wait the current download is over before doing this", IDOK));
  ASSERT_TRUE(Eventually([&] { return Answers(id3_) && !program_->HasWindow("Corvantis"); }));
  EXPECT_TRUE(Searching()) << "the search runs on";
  EXPECT_NE(Field(id3_, kId3Status), "Playlist repaired");
  for (const std::string& line : player_.TakeLog()) {
    EXPECT_NE(line, "main command 40047 0") << "the player was stopped";
    EXPECT_EQ(line.find(" 121"), std::string::npos) << line;
  }
  for (const auto& [file, bytes] : before) EXPECT_EQ(ReadFileBytes(file), bytes) << file;
  EXPECT_EQ(Ask(104), 1) << "the player plays on";

  // The rename run does not wait for the search: its own question comes.
  PostMessageA(id3_, WM_COMMAND, kRenameAll, 0);
  ASSERT_NO_FATAL_FAILURE(
      Answer("Once the process is started it cannot be stopped. \nDo you want to continue?", IDNO));
  EXPECT_EQ(tagtest::FolderEntries((dir_.path() / "music").string()).size(), 3u);
}

// A FLAC and a WMA among the MP3s are shown, but neither repaired nor renamed, alone or in a run.
TEST_F(PlaylistRunTest, FilesOfOtherFormatsAreNeitherRepairedNorRenamed) {
  SavePreferences([](CPreferences& prefs) { prefs.m_strFileNameFormat = "ALBUM - TITLE"; });
  const fs::path music = dir_.path() / "music";
  const std::string flac = (music / "The Beatles - Yesterday.flac").string();
  const std::string wma = (music / "Pink Floyd - Lucifer Sam.wma").string();
  const std::vector<tagtest::OtherAudio> others = tagtest::OtherAudioFiles();
  WriteFileBytes(flac, others[0].bytes);
  WriteFileBytes(wma, others[5].bytes);
  fs::remove(yesterday_);
  fs::remove(lucifer_);
  ASSERT_TRUE(player_.Start({"--play", player_.WritePlaylist("mixed.m3u", {misery_, flac, wma})}));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ShowPage(3);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(misery_));
  Click(id3_, kNext);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(flac));
  Click(id3_, kRepair);
  EXPECT_EQ(Field(id3_, kId3Status), "Can't repair the file");
  Click(id3_, kRename);
  EXPECT_EQ(Field(id3_, kId3Status), "Can't rename the file");

  PostMessageA(id3_, WM_COMMAND, kRepairAll, 0);
  ASSERT_NO_FATAL_FAILURE(Answer("Once the process is started it cannot be stopped. \nArtists you haven't looked "
                                 "with Corvantis won't be repaired. \nDo you want to continue?",
                                 IDYES));
  ASSERT_TRUE(Eventually([&] { return Field(id3_, kId3Status) == "Playlist repaired"; })) << Field(id3_, kId3Status);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(flac));
  PostMessageA(id3_, WM_COMMAND, kRenameAll, 0);
  ASSERT_NO_FATAL_FAILURE(
      Answer("Once the process is started it cannot be stopped. \nDo you want to continue?", IDYES));
  ASSERT_TRUE(Eventually([&] { return Field(id3_, kId3Status) == "Playlist renamed"; })) << Field(id3_, kId3Status);
  EXPECT_EQ(tagtest::FolderEntries(music.string()),
            (std::vector<std::string>{"Pink Floyd - Lucifer Sam.wma", "Please Please Me - Misery.mp3",
                                      "The Beatles - Yesterday.flac"}));
  EXPECT_EQ(ReadFileBytes(flac), others[0].bytes);
  EXPECT_EQ(ReadFileBytes(wma), others[5].bytes);
  CTagFile repaired;
  repaired.LoadFile((music / "Please Please Me - Misery.mp3").string());
  EXPECT_EQ(repaired.GetInfo().Get(TagText::kEncoder), "Corvantis");
}

// The scan moves the real player through the 30 entries around the playing one; the button's
// command returns once it has ended, so the marks and the player are read afterwards.
TEST_F(PlaylistRunTest, TheScanMarksTheAlbumsTracksFoundAroundThePlayingEntryAndPutsEverythingBack) {
  // 40 entries, "Help!" playing at 20: entries 5 to 34 are read, 4 and 35 are not.
  std::vector<std::string> list;
  for (int i = 0; i < 40; ++i) {
    list.push_back(Mp3("Filler " + std::to_string(i) + ".mp3", "Filler " + std::to_string(i), "The Beatles", "Elsewhere"));
  }
  list[4] = Mp3("The Beatles - Ticket to Ride.mp3", "Ticket to Ride", "The Beatles", "Help!");
  list[5] = Mp3("The Beatles - Yesterday (Remastered 2009).mp3", "Yesterday (Remastered 2009)", "The Beatles", "Help!");
  list[20] = Mp3("The Beatles - Help!.mp3", "Help!", "The Beatles", "Help!");
  // No tag: the title comes from the name.
  list[34] = (dir_.path() / "music" / "The Beatles - I Need You.mp3").string();
  WriteFileBytes(list[34], tagtest::SilentAudio(20));
  list[35] = Mp3("The Beatles - Another Girl.mp3", "Another Girl", "The Beatles", "Help!");
  ASSERT_TRUE(player_.Start({"--play", player_.WritePlaylist("scan.m3u", list)}));
  Send(player_.mainWindow(), WM_USER, 20, 121);
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ShowPage(3);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(list[20]));
  ASSERT_TRUE(Eventually([&] { return Field(albums_, kAlbumsStatus) == "The Beatles - Help!"; }))
      << Field(albums_, kAlbumsStatus);
  // Emptied here, the path comes back only when the page paints its file.
  SetDlgItemTextA(id3_, kPath, "");
  ShowPage(0);

  player_.TakeLog();
  Click(albums_, kAlbumsScan);
  const HWND tracks = GetDlgItem(albums_, kAlbumsTracks);
  const int rows = static_cast<int>(Send(tracks, LVM_GETITEMCOUNT, 0, 0));
  ASSERT_EQ(rows, 14);
  std::map<std::string, std::string> marks;
  for (int row = 0; row < rows; ++row) marks[ListViewText(tracks, row, 1)] = ListViewText(tracks, row, 2);
  for (const auto& [title, mark] : std::map<std::string, std::string>{
           {"Help!", "Yes"}, {"Yesterday", "Yes"}, {"I Need You", "Yes"}, {"Ticket to Ride", ""}, {"Another Girl", ""}}) {
    EXPECT_EQ(marks[title], mark) << title;
  }
  EXPECT_EQ(std::count_if(marks.begin(), marks.end(), [](const auto& m) { return m.second == "Yes"; }), 3);
  const Lines log = player_.TakeLog();
  for (const auto& [entry, read] : std::map<int, bool>{{4, false}, {5, true}, {34, true}, {35, false}}) {
    EXPECT_EQ(IndexOf(log, "main user " + std::to_string(entry) + " 121") < static_cast<long>(log.size()), read)
        << entry;
  }

  // The player and the page are back on the playing entry, and the page follows the player again.
  EXPECT_EQ(Ask(125), 20);
  ShowPage(3);
  std::string path;
  ASSERT_TRUE(Eventually([&] { return !(path = Field(id3_, kPath)).empty(); }));
  EXPECT_EQ(path, list[20]);
  EXPECT_EQ(Field(albums_, kAlbumsStatus), "The Beatles - Help!");
  Click(id3_, kNext);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(list[21]));
}

// The stand-in's covers are PNGs, 130 pixels a side for the medium picture and 600 for the large
// one, which the Cover page fetches while it is shown.
bool LargeCoverCached(const fs::path& cache) {
  if (!fs::exists(cache)) return false;
  for (const auto& entry : fs::recursive_directory_iterator(cache)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 5 && name.compare(name.size() - 5, 5, "_B.cv") == 0 && entry.file_size() > 1000) return true;
  }
  return false;
}

// Off by default: Repair writes the texts and no picture. Ticked on the Preferences page and
// saved, the next Repair embeds the album's large cover as a baseline JPEG within the bounds.
TEST_F(FollowTest, RepairEmbedsTheAlbumsCoverOnlyOnceThePreferencesPageTurnedItOn) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer());
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ShowPage(3);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(misery_));
  Click(id3_, kRepair);
  EXPECT_EQ(Field(id3_, kId3Status), "Tag changed");
  CId3Tag plain;
  plain.Link(misery_);
  EXPECT_EQ(plain.GetText(TagText::kAlbum), "Please Please Me");
  EXPECT_EQ(plain.GetFrontCover(), "");

  // The box is ticked and saved; the page answers with its message box.
  ShowPage(4);
  HWND prefs = nullptr;
  for (HWND page : ChildrenOfClass(main_, "#32770")) {
    if (Text(page) == "Preferences") prefs = page;
  }
  ASSERT_NE(prefs, nullptr);
  const HWND box = GetDlgItem(prefs, kEmbedCover);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(IsWindowVisible(box));
  EXPECT_EQ(Text(box), "Embed the cover in the tag");
  EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
  PostMessageA(prefs, WM_COMMAND, MAKEWPARAM(kPrefSave, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(prefs, kPrefSave)));
  HWND message = nullptr;
  ASSERT_TRUE(Eventually([&] {
    for (HWND w : WindowsOf(program_->id())) {
      if (w != main_ && IsWindowVisible(w) && Text(w) == "Corvantis") message = w;
    }
    return message != nullptr;
  }));
  PostMessageA(message, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(message, IDOK)));
  ASSERT_TRUE(Eventually([&] { return !IsWindow(message) || !IsWindowVisible(message); }));
  EXPECT_EQ(CPreferences((dir_.path() / kPreferenceFileName).string()).m_bEmbedCover, 1);

  ShowPage(1);
  ASSERT_TRUE(Eventually([&] { return LargeCoverCached(dir_.path() / "cache"); }));
  ShowPage(3);
  Click(id3_, kRepair);
  EXPECT_EQ(Field(id3_, kId3Status), "Tag changed");
  CId3Tag embedded;
  embedded.Link(misery_);
  const std::string cover = embedded.GetFrontCover();
  const PictureHeader header = ReadPictureHeader(cover);
  EXPECT_EQ(header.format, PictureFormat::kJpeg);
  EXPECT_EQ(header.width, 500u) << "the large cover, scaled down";
  EXPECT_EQ(header.height, 500u);
  EXPECT_LE(cover.size(), kMaxFrontCoverBytes);
  // Markers stand outside the coded data, where every 0xFF is followed by 0: a baseline frame
  // and no progressive one.
  EXPECT_NE(cover.find("\xFF\xC0"), std::string::npos);
  EXPECT_EQ(cover.find("\xFF\xC2"), std::string::npos);
  EXPECT_EQ(embedded.GetText(TagText::kAlbum), "Please Please Me");
}

// Undo, against the stand-in player on real files: the journal lives beside the program's
// preferences, in the test's folder.
class UndoRunTest : public PlaylistRunTest {
 protected:
  // The texts of the program's message box once it shows; the button then ends it.
  std::vector<std::string> AnswerAny(int button) {
    const HWND box = program_->WaitForWindow("#32770", "Corvantis", 30000);
    if (!box) return {};
    const std::vector<std::string> texts = StaticTexts(box);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
    Eventually([&] { return !IsWindow(box); });
    return texts;
  }
  // "Repair all tracks of the playlist", answered Yes.
  void StartRepairRun() {
    PostMessageA(id3_, WM_COMMAND, kRepairAll, 0);
    ASSERT_NO_FATAL_FAILURE(Answer("Once the process is started it cannot be stopped. \nArtists you haven't looked "
                                   "with Corvantis won't be repaired. \nDo you want to continue?",
                                   IDYES));
  }
  // Posted, not sent: the click's question box holds the page's thread until it is answered.
  void ClickUndo() {
    PostMessageA(id3_, WM_COMMAND, MAKEWPARAM(kUndo, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(id3_, kUndo)));
  }
  static bool HasTextStartingWith(const std::vector<std::string>& texts, const std::string& start) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(start, 0) == 0; });
  }
};

TEST_F(UndoRunTest, ARepairRunKilledHalfwayIsOfferedAtTheNextStartAndEveryFileComesBackWhole) {
  std::vector<std::string> list;
  for (int i = 1; i <= 40; ++i) {
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    list.push_back(i % 2 ? Mp3("The Beatles - Misery " + n + ".mp3", "Misery " + n, "The Beatles", "Please Please Me")
                         : Mp3("Pink Floyd - Lucifer Sam " + n + ".mp3", "Lucifer Sam " + n, "Pink Floyd", ""));
  }
  std::map<std::string, std::string> before;
  for (const std::string& file : list) before[file] = ReadFileBytes(file);
  ASSERT_TRUE(player_.Start({"--play", player_.WritePlaylist("forty.m3u", list)}));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ShowPage(3);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(list[0]));
  ASSERT_NO_FATAL_FAILURE(StartRepairRun());
  // About half-way the program is killed, as a crash or the task manager would end it.
  ASSERT_TRUE(Eventually([&] { return Field(id3_, kId3Status) == "Repairing 21 / 40"; })) << Field(id3_, kId3Status);
  const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, program_->id());
  ASSERT_NE(process, nullptr);
  ASSERT_TRUE(TerminateProcess(process, 9));
  WaitForSingleObject(process, 10000);
  CloseHandle(process);
  const auto changed = std::count_if(list.begin(), list.end(), [&](const std::string& f) { return ReadFileBytes(f) != before[f]; });
  EXPECT_GE(changed, 19) << "the run had got that far";
  EXPECT_LT(changed, 40) << "and no further";

  // The next start offers to take back what the run changed, and does.
  program_ = std::make_unique<Program>("", dir_.path().string(), (dir_.path() / "corvantis.exe").string());
  ASSERT_TRUE(program_->started());
  const std::vector<std::string> question = AnswerAny(IDYES);
  EXPECT_TRUE(HasTextStartingWith(question, "Corvantis stopped in the middle of \"Repair all\" (")) << ::testing::PrintToString(question);
  const std::vector<std::string> report = AnswerAny(IDOK);
  EXPECT_TRUE(HasTextStartingWith(report, "Undone ")) << ::testing::PrintToString(report);
  for (const std::string& line : report) EXPECT_EQ(line.find("changed since"), std::string::npos) << line;
  for (const std::string& file : list) EXPECT_EQ(ReadFileBytes(file), before[file]) << file;
  // The forty and the fixture's own three: no temporary file is left beside them.
  EXPECT_EQ(tagtest::FolderEntries((dir_.path() / "music").string()).size(), 43u)
      << ::testing::PrintToString(tagtest::FolderEntries((dir_.path() / "music").string()));
  ASSERT_NE(program_->WaitForWindow("#32770", kReady, 20000), nullptr);
}

TEST_F(UndoRunTest, ARenameRunIsUndoneNamesAndPlaylistEntriesBack) {
  SavePreferences([](CPreferences& prefs) { prefs.m_strFileNameFormat = "ALBUM - TITLE"; });
  ASSERT_NO_FATAL_FAILURE(StartPlayer());
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ShowPage(3);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(misery_));
  PostMessageA(id3_, WM_COMMAND, kRenameAll, 0);
  ASSERT_NO_FATAL_FAILURE(Answer("Once the process is started it cannot be stopped. \nDo you want to continue?", IDYES));
  ASSERT_TRUE(Eventually([&] { return Field(id3_, kId3Status) == "Playlist renamed"; })) << Field(id3_, kId3Status);
  ASSERT_FALSE(fs::exists(misery_));
  ASSERT_NO_FATAL_FAILURE(WaitForTrack((dir_.path() / "music" / "Please Please Me - Misery.mp3").string()));

  player_.TakeLog();
  ClickUndo();
  ASSERT_NO_FATAL_FAILURE(Answer("Undo \"Rename all\" (3 files)?", IDYES));
  ASSERT_TRUE(Eventually([&] { return Field(id3_, kId3Status) == "Undone 3 of 3"; })) << Field(id3_, kId3Status);
  const Lines log = player_.TakeLog();
  int index = 0;
  for (const std::string& file : {misery_, yesterday_, lucifer_}) {
    EXPECT_TRUE(fs::exists(file)) << file;
    const std::string at = " " + std::to_string(index++);
    EXPECT_LT(IndexOf(log, "editor user 104" + at), IndexOf(log, "editor copydata 106 264" + at + " " + file)) << file;
    EXPECT_LT(IndexOf(log, "editor copydata 106 264" + at + " " + file), static_cast<long>(log.size())) << file;
  }
  EXPECT_EQ(tagtest::FolderEntries((dir_.path() / "music").string()).size(), 3u);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(misery_));
  EXPECT_TRUE(Eventually([&] { return Ask(104) == 1; })) << "the player plays again";
}

TEST_F(UndoRunTest, AFileTouchedByAnotherProgramIsSkippedAndNamed) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer());
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ShowPage(3);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(misery_));
  const std::string misery = ReadFileBytes(misery_), lucifer = ReadFileBytes(lucifer_);
  ASSERT_NO_FATAL_FAILURE(StartRepairRun());
  ASSERT_TRUE(Eventually([&] { return Field(id3_, kId3Status) == "Playlist repaired"; })) << Field(id3_, kId3Status);
  ASSERT_NO_FATAL_FAILURE(WaitForTrack(misery_));
  // Another program writes into one of the files.
  const std::string touched = ReadFileBytes(yesterday_) + "another program's bytes";
  WriteFileBytes(yesterday_, touched);

  ClickUndo();
  ASSERT_NO_FATAL_FAILURE(Answer("Undo \"Repair all\" (3 files)?", IDYES));
  ASSERT_TRUE(Eventually([&] { return Field(id3_, kId3Status).rfind("Undone", 0) == 0; }));
  EXPECT_EQ(Field(id3_, kId3Status), "Undone 2 of 3; 1 file changed since: The Beatles - Yesterday.mp3");
  EXPECT_EQ(ReadFileBytes(misery_), misery);
  EXPECT_EQ(ReadFileBytes(lucifer_), lucifer);
  EXPECT_EQ(ReadFileBytes(yesterday_), touched);

  // Nothing is left to take back: the group is not undone twice.
  ClickUndo();
  EXPECT_TRUE(Eventually([&] { return Field(id3_, kId3Status) == "Nothing to undo"; })) << Field(id3_, kId3Status);
}

}  // namespace
