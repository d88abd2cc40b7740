/*
 * Tests the playlist repair and rename runs, using a recording player and a page that does real
 * tag work. The page logs status texts, questions and searches among the player's calls, so one
 * sequence shows the order in which a run steers the player and reports. The fixture writes three
 * tagless files into a Band folder and starts the player on the second one, 61 s in. Each test
 * checks the calls made, the files written or renamed, and what the player, the auto-search
 * setting and the last album are left as.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/album.h"
#include "prefs/preferences.h"
#include "prefs/site_settings.h"
#include "tags/playlist_runs.h"
#include "tags/tag_manager.h"
#include "tests/support/playlist_player.h"
#include "tests/support/test_support.h"
#include "tests/tags/mp3_fixture.h"
#include "tests/tags/tag_test_support.h"

namespace {

using namespace tagtest;
using testing_support::PlaylistPlayer;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// The ID3 Manager page as a run sees it, following the recording player with the real tag
// work. Status texts, questions and searches go into the player's log among its calls. At
// every entry it notes whether the poll would follow the player, and what a save of the
// preferences at that moment stores as auto-search.
class RunPage : public IPlaylistRunPage {
 public:
  RunPage(PlaylistPlayer& player, CTagManager& tags, CPreferences& prefs, std::string prefsFile)
      : player_(player), tags_(tags), prefs_(prefs), prefsFile_(std::move(prefsFile)) {}

  CPlayer& ActivePlayer() override { return player_; }
  // Records the album handed in, whether the preferences follow the player at this moment, and the
  // auto-search value a save now writes, read back from the saved file. It loads the file at the
  // player's list position and builds its proposal only when that file is not the one already
  // loaded, returning 1 in that case and 0 otherwise.
  int RefreshCurrent(const CAlbum* album) override {
    refreshAlbums.push_back(album);
    followSeen.push_back(prefs_.FollowsPlayer());
    EXPECT_TRUE(prefs_.SavePreferences(prefsFile_));
    storedSeen.push_back(CPreferences(prefsFile_).m_bAutoSearch);
    const std::string file = player_.GetPlaylistFile(player_.GetListPos());
    if (file == tags_.GetFile().GetPath()) return 0;
    tags_.GetFile().LoadFile(file);
    tags_.BuildProposal(album);
    return 1;
  }
  void ShowStatus(const std::string& text) override { player_.Mark("[" + text + "]"); }
  bool AskYesNo(const std::string& question) override {
    questions.push_back(question);
    return answer;
  }
  void Warn(const std::string& text) override { player_.Mark("warn " + text); }
  bool IsSearching() override { return searching; }
  void SearchCache(const std::string& artist) override {
    player_.Mark("cache " + artist);
    // A cached answer replaces the album list: what was handed out before is gone.
    cachedAlbum = std::make_unique<CAlbum>();
    // The new album carries the searched artist and the name "Cached Album", which the repair
    // tests find in the written tags.
    cachedAlbum->SetArtist(artist);
    cachedAlbum->SetProductName("Cached Album");
    tags_.BuildProposal(cachedAlbum.get());
  }
  void BeginSearch(const std::string& artist) override { player_.Mark("search " + artist); }
  void Repaint() override { player_.Mark("repaint"); }

  // The tests set answer and searching before a run and read the remaining fields after it.
  bool answer = true;
  bool searching = false;
  std::vector<std::string> questions;
  std::vector<const CAlbum*> refreshAlbums;
  std::vector<bool> followSeen;
  std::vector<std::int32_t> storedSeen;
  std::unique_ptr<CAlbum> cachedAlbum;

 private:
  PlaylistPlayer& player_;
  CTagManager& tags_;
  CPreferences& prefs_;
  std::string prefsFile_;
};

class PlaylistRunsTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, and these initialisers rely on it: prefs_ needs dir_,
  // tags_ needs prefs_, page_ needs player_, tags_ and prefs_, and runs_ needs all three.
  PlaylistRunsTest()
      : prefs_(dir_.File("none.dat")),
        tags_(prefs_, CSiteSettings().WebsiteUrl()),
        page_(player_, tags_, prefs_, dir_.File("saved.dat")),
        runs_(tags_, prefs_, page_) {
    // Auto-search starts at 1 so the tests can check that it is still 1, and still saved as 1,
    // after a run.
    prefs_.m_bAutoSearch = 1;
    prefs_.m_strEncoder = "Run Encoder";
    prefs_.m_strCopyright = "(c) Run";
    prefs_.m_strFileNameFormat = "ARTIST - TITLE";
    std::filesystem::create_directories(dir_.path() / "Band");
  }
  std::string InBand(const std::string& name) const { return (dir_.path() / "Band" / name).string(); }
  // Three tagless files named "<artist> - <title>.mp3"; the player plays the second, 61 s in.
  void ThreeFiles() {
    for (const char* name : {"Alpha - One.mp3", "Beta - Two.mp3", "Gamma - Three.mp3"}) {
      WriteFileBytes(InBand(name), SilentAudio(4));
      player_.entries.push_back(InBand(name));
    }
    // These are the list position, state and time that each run must restore at its end.
    player_.position = 1, player_.state = 1, player_.time = 61000;
  }
  std::vector<std::string> BandFolder() const { return FolderEntries((dir_.path() / "Band").string()); }
  std::vector<std::string> Tags(const std::string& path) {
    CTagFile file;
    file.LoadFile(path);
    return Texts(file.GetInfo());
  }

  TempDir dir_;
  CPreferences prefs_;
  CTagManager tags_;
  PlaylistPlayer player_;
  RunPage page_;
  CPlaylistRuns runs_;
};

TEST_F(PlaylistRunsTest, RepairWritesEveryEntryFromTheCacheAndPutsThePlayerBack) {
  ThreeFiles();
  runs_.RepairAll();
  const std::vector<std::string> files = player_.entries;
  EXPECT_EQ(page_.questions, std::vector<std::string>{
                                 "Once the process is started it cannot be stopped. \nArtists you haven't looked with "
                                 "Corvantis won't be repaired. \nDo you want to continue?"});
  std::vector<std::string> expected = {"Stop"};
  // The artist read from a name such as "Alpha - One.mp3" keeps the space before the hyphen.
  const char* artists[] = {"Alpha ", "Beta ", "Gamma "};
  for (int i = 0; i < 3; ++i) {
    // For each entry the run shows its status, selects the entry, runs a cached search by its
    // artist, stops, and tells the player that the entry's file changed.
    const std::vector<std::string> entry = {"[Repairing " + std::to_string(i + 1) + " / 3]",
                                            "SetListPos " + std::to_string(i), std::string("cache ") + artists[i],
                                            "Stop", "UpdateEntry " + files[i] + " " + std::to_string(i)};
    expected.insert(expected.end(), entry.begin(), entry.end());
  }
  // The restore returns to the entry that was playing, starts a live search for its artist, plays,
  // and seeks to the old time.
  expected.insert(expected.end(), {"[Playlist repaired]", "SetListPos 1", "search Beta ", "Play", "JumpToTime 61000",
                                   "repaint"});
  EXPECT_EQ(player_.Steering(), expected);
  EXPECT_EQ(Tags(files[0]), (std::vector<std::string>{"", "One", "Alpha ", "Cached Album", "", "", "", "(c) Run",
                                                      CSiteSettings().WebsiteUrl(), "Run Encoder"}));
  EXPECT_EQ(Tags(files[2])[1], "Three");
  EXPECT_EQ(player_.position, 1);
  EXPECT_EQ(player_.state, 1);
  EXPECT_EQ(player_.time, 61000);
  // Paused for the three entries only; a save meanwhile keeps the user's setting.
  EXPECT_EQ(page_.followSeen, (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(page_.storedSeen, (std::vector<std::int32_t>{1, 1, 1, 1}));
  EXPECT_EQ(prefs_.m_bAutoSearch, 1);
  // The restored entry's file is the one left loaded.
  EXPECT_EQ(tags_.GetFile().GetPath(), files[1]);
}

TEST_F(PlaylistRunsTest, AfterTheRepairRunTheRestoredTrackGetsNoAlbumFromTheReplacedList) {
  ThreeFiles();
  CAlbum before;
  tags_.GetFile().LoadFile(player_.entries[1]);
  // This proposal's album is the last one handed out before the run.
  tags_.BuildProposal(&before);
  runs_.RepairAll();
  // The last cached search left the list the earlier albums lived in; none is handed back.
  EXPECT_EQ(page_.refreshAlbums.back(), nullptr);
}

TEST_F(PlaylistRunsTest, NoLeavesPlaylistFilesAndPlayerUntouched) {
  ThreeFiles();
  const std::string bytes = ReadFileBytes(player_.entries[0]);
  page_.answer = false;
  runs_.RepairAll();
  runs_.RenameAll();
  // Each run asks one question, and both are answered no.
  EXPECT_EQ(page_.questions.size(), 2u);
  EXPECT_EQ(page_.questions[1], "Once the process is started it cannot be stopped. \nDo you want to continue?");
  // An empty log means there was neither a player call nor a status text.
  EXPECT_TRUE(player_.log.empty());
  EXPECT_EQ(BandFolder(), (std::vector<std::string>{"Alpha - One.mp3", "Beta - Two.mp3", "Gamma - Three.mp3"}));
  EXPECT_EQ(ReadFileBytes(player_.entries[0]), bytes);
  EXPECT_EQ(prefs_.m_bAutoSearch, 1);
}

TEST_F(PlaylistRunsTest, ARepairRunDuringASearchOnlyWarnsButARenameRunStarts) {
  ThreeFiles();
  page_.searching = true;
  runs_.RepairAll();
  EXPECT_EQ(player_.Steering(), std::vector<std::string>{"warn You have to wait the current download is over before doing this"});
  // The warning is the only entry, so nothing else reached the player.
  EXPECT_EQ(player_.log.size(), 1u);
  // Renaming does not wait for the search, so with the format TITLE each file is named by its
  // title alone.
  prefs_.m_strFileNameFormat = "TITLE";
  runs_.RenameAll();
  EXPECT_EQ(BandFolder(), (std::vector<std::string>{"One.mp3", "Three.mp3", "Two.mp3"}));
}

TEST_F(PlaylistRunsTest, AMissingFileIsSkippedAndTheRunGoesOn) {
  ThreeFiles();
  std::filesystem::remove(player_.entries[1]);
  runs_.RepairAll();
  const std::vector<std::string> steering = player_.Steering();
  for (const char* step : {"[Repairing 1 / 3]", "[Repairing 2 / 3]", "[Repairing 3 / 3]", "[Playlist repaired]"}) {
    EXPECT_NE(std::find(steering.begin(), steering.end(), step), steering.end()) << step;
  }
  // The missing file still gets its status step, but only the two files that exist are updated.
  EXPECT_EQ(std::count_if(steering.begin(), steering.end(), [](const std::string& s) { return s.rfind("UpdateEntry", 0) == 0; }), 2);
  EXPECT_EQ(Tags(player_.entries[0])[1], "One");
  EXPECT_EQ(Tags(player_.entries[2])[1], "Three");
  EXPECT_EQ(BandFolder(), (std::vector<std::string>{"Alpha - One.mp3", "Gamma - Three.mp3"}));
}

TEST_F(PlaylistRunsTest, APausedTrackStaysStoppedAndWithoutAPlayerOnlyTheEndMessageIsWritten) {
  ThreeFiles();
  player_.state = 3;
  runs_.RepairAll();
  // State 3 is not resumed: the track ends in state 0, while its position comes back.
  EXPECT_EQ(player_.state, 0);
  EXPECT_EQ(player_.position, 1);

  PlaylistPlayer gone;
  // Without a player no per-entry steps are recorded, only the stop, the end message, the return
  // to position 0 and the repaint.
  gone.present = false;
  RunPage page(gone, tags_, prefs_, dir_.File("saved.dat"));
  CPlaylistRuns runs(tags_, prefs_, page);
  runs.RenameAll();
  EXPECT_EQ(gone.Steering(), (std::vector<std::string>{"Stop", "[Playlist renamed]", "SetListPos 0", "repaint"}));
  EXPECT_EQ(prefs_.m_bAutoSearch, 1);
}

TEST_F(PlaylistRunsTest, RenameRenamesEveryEntryAndThePlaylistFollowsAtTheSamePositions) {
  prefs_.m_strFileNameFormat = "TITLE - ARTIST";
  ThreeFiles();
  // A file already named as its tags say stays; a taken name leaves its file alone.
  WriteFileBytes(InBand("Three - Gamma .mp3"), "someone else's file");
  CAlbum before;
  tags_.GetFile().LoadFile(player_.entries[1]);
  tags_.BuildProposal(&before);
  runs_.RenameAll();
  // Gamma keeps its name because "Three - Gamma .mp3" is taken, and every entry stays at its
  // index.
  EXPECT_EQ(player_.entries, (std::vector<std::string>{InBand("One - Alpha .mp3"), InBand("Two - Beta .mp3"),
                                                       InBand("Gamma - Three.mp3")}));
  EXPECT_EQ(BandFolder(), (std::vector<std::string>{"Gamma - Three.mp3", "One - Alpha .mp3", "Three - Gamma .mp3",
                                                    "Two - Beta .mp3"}));
  EXPECT_EQ(ReadFileBytes(InBand("Three - Gamma .mp3")), "someone else's file");
  const std::vector<std::string> steering = player_.Steering();
  // An entry is renamed by deleting it from the playlist, inserting the new path at the same index
  // and selecting it again.
  EXPECT_EQ(std::vector<std::string>(steering.begin(), steering.begin() + 7),
            (std::vector<std::string>{"Stop", "[Renaming 1 / 3]", "SetListPos 0", "Stop", "DeleteIndex 0",
                                      "InsertFile " + InBand("One - Alpha .mp3") + " 0", "SetListPos 0"}));
  EXPECT_EQ(std::vector<std::string>(steering.end() - 5, steering.end()),
            (std::vector<std::string>{"[Playlist renamed]", "SetListPos 1", "Play", "JumpToTime 61000", "repaint"}));
  EXPECT_EQ(player_.position, 1);
  EXPECT_EQ(player_.state, 1);
  EXPECT_EQ(tags_.GetFile().GetPath(), InBand("Two - Beta .mp3"));
  // No search ran: the album of the track before the run is handed back.
  EXPECT_EQ(page_.refreshAlbums.back(), &before);
  EXPECT_EQ(page_.followSeen, (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(page_.storedSeen, (std::vector<std::int32_t>{1, 1, 1, 1}));
}

TEST_F(PlaylistRunsTest, BothRunsPassOverFilesOfOtherFormatsAndLeaveThemAsTheyWere) {
  prefs_.m_strFileNameFormat = "TITLE - ARTIST";
  ThreeFiles();
  // Index 0 is the FLAC file and index 5 the ASF file, in the order OtherAudioFiles lists them.
  const std::string flac = OtherAudioFiles()[0].bytes, wma = OtherAudioFiles()[5].bytes;
  std::filesystem::remove(player_.entries[1]);
  std::filesystem::remove(player_.entries[2]);
  player_.entries[1] = InBand("Beta - Two.flac");
  player_.entries[2] = InBand("Gamma - Three.wma");
  WriteFileBytes(player_.entries[1], flac);
  WriteFileBytes(player_.entries[2], wma);
  runs_.RepairAll();
  runs_.RenameAll();
  EXPECT_EQ(BandFolder(), (std::vector<std::string>{"Beta - Two.flac", "Gamma - Three.wma", "One - Alpha .mp3"}));
  EXPECT_EQ(Tags(InBand("One - Alpha .mp3"))[3], "Cached Album");
  EXPECT_EQ(ReadFileBytes(InBand("Beta - Two.flac")), flac);
  EXPECT_EQ(ReadFileBytes(InBand("Gamma - Three.wma")), wma);
  const std::vector<std::string> steering = player_.Steering();
  // Exactly one update is expected, for the single MP3; the FLAC and ASF files are compared byte
  // for byte above.
  EXPECT_EQ(std::count_if(steering.begin(), steering.end(), [](const std::string& s) { return s.rfind("UpdateEntry", 0) == 0; }), 1);
  EXPECT_EQ(std::count(steering.begin(), steering.end(), "[Playlist renamed]"), 1);
}

// The restored track is the last one the run walked, so the page already shows its file.
TEST_F(PlaylistRunsTest, AfterARenameRunEndingOnThePlayingTrackItsProposalHasItsAlbumAgain) {
  ThreeFiles();
  player_.position = 2;
  CAlbum before;
  before.SetProductName("Album Before The Run");
  tags_.GetFile().LoadFile(player_.entries[2]);
  tags_.BuildProposal(&before);
  runs_.RenameAll();
  // No search ran, so the album given before the run is still the last album and fills the
  // proposal again.
  EXPECT_EQ(tags_.GetLastAlbum(), &before);
  EXPECT_EQ(tags_.GetProposal().Get(TagText::kAlbum), "Album Before The Run");
}

}  // namespace
