#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "albums/playlist_scan.h"
#include "catalogue/album.h"
#include "prefs/preferences.h"
#include "tests/support/playlist_player.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::PlaylistPlayer;

TEST(PlaylistScanWindow, AtMostThirtyEntriesAroundThePlayingOne) {
  struct Case {
    std::int32_t position, length, first, end;
  };
  for (const Case& c : {
           Case{3, 12, 0, 12},
           Case{50, 100, 35, 65},
           Case{5, 100, 0, 30},
           Case{90, 100, 75, 100},
           Case{0, 0, 0, 0},
           Case{29, 30, 0, 30},
           Case{15, 31, 0, 30},
           Case{16, 31, 1, 31},
           Case{30, 31, 15, 31},
           Case{-1, 100, 0, 30},
       }) {
    const ScanWindow window = PlaylistScanWindow(c.position, c.length);
    EXPECT_EQ(window.first, c.first) << c.position << " of " << c.length;
    EXPECT_EQ(window.end, c.end) << c.position << " of " << c.length;
  }
}

// The ID3 Manager page as the scan sees it: each entry's title is looked up by its path. At
// every step it notes whether the poll would follow the player, and what a save of the
// preferences at that moment stores as auto-search.
class ScanPage : public IScanPage {
 public:
  ScanPage(PlaylistPlayer& player, CPreferences& prefs, std::string file)
      : player_(player), prefs_(prefs), file_(std::move(file)) {}
  int SelectPlayer() override { return player_.Find(); }
  CPlayer& ActivePlayer() override { return player_; }
  // As the page: the file shown is not loaded again, nor its proposal rebuilt.
  int RefreshCurrent(const CAlbum* album) override {
    player_.Mark(album ? "refresh with album" : "refresh");
    followSeen.push_back(prefs_.FollowsPlayer());
    EXPECT_TRUE(prefs_.SavePreferences(file_));
    storedSeen.push_back(CPreferences(file_).m_bAutoSearch);
    const std::string file = player_.GetPlaylistFile(player_.GetListPos());
    if (file == shown) return 0;
    shown = file;
    proposalAlbum = album;
    return 1;
  }
  int BuildProposal(const CAlbum* album) override {
    proposalAlbum = album;
    return 1;
  }
  std::string GetCurrentTitle() const override {
    const auto title = titles.find(shown);
    return title == titles.end() ? std::string() : title->second;
  }

  std::map<std::string, std::string> titles;
  std::string shown;
  const CAlbum* proposalAlbum = nullptr;
  std::vector<bool> followSeen;
  std::vector<std::int32_t> storedSeen;

 private:
  PlaylistPlayer& player_;
  CPreferences& prefs_;
  std::string file_;
};

class PlaylistScanTest : public ::testing::Test {
 protected:
  PlaylistScanTest() : prefs_(dir_.File(kPreferenceFileName)), page_(player_, prefs_, dir_.File(kPreferenceFileName)) {
    prefs_.m_bAutoSearch = 1;
    for (int i = 0; i < 100; ++i) player_.entries.push_back("entry" + std::to_string(i) + ".mp3");
    for (const char* track : {"Yesterday", "Another Brick in the Wall, Part 1", "Another Brick in the Wall, Part 2",
                              "Help!", "Theme"}) {
      album_.AddTrack(track);
    }
  }
  std::vector<std::string> SetListPosCalls() const {
    std::vector<std::string> calls;
    for (const std::string& call : player_.Steering()) {
      if (call.rfind("SetListPos", 0) == 0) calls.push_back(call);
    }
    return calls;
  }

  testing_support::TempDir dir_;
  CPreferences prefs_;
  PlaylistPlayer player_;
  ScanPage page_;
  CAlbum album_;
  CAlbum tagAlbum_;
};

TEST_F(PlaylistScanTest, MarksTracksByNameKeyWithinTheWindowAndPutsEverythingBack) {
  player_.position = 50;
  page_.titles = {{"entry40.mp3", "Yesterday (Remastered 2009)"},
                  {"entry64.mp3", "Another Brick in the Wall, Part 1"},
                  {"entry34.mp3", "Help!"},  // one before the window
                  {"entry65.mp3", "Help!"},  // one after it
                  {"entry36.mp3", "the me"}};
  const std::vector<bool> marks = ScanPlaylist(page_, &album_, &tagAlbum_, prefs_);
  EXPECT_EQ(marks, (std::vector<bool>{true, true, true, false, true}));
  std::vector<std::string> expected;
  for (int i = 35; i < 65; ++i) expected.push_back("SetListPos " + std::to_string(i));
  expected.push_back("SetListPos 50");
  EXPECT_EQ(SetListPosCalls(), expected);
  EXPECT_EQ(player_.Steering().back(), "refresh with album");
  EXPECT_EQ(player_.position, 50);
  EXPECT_EQ(page_.shown, "entry50.mp3");
  EXPECT_EQ(page_.proposalAlbum, &tagAlbum_) << "the proposal follows the album for tags, not the one scanned";
  // The poll is paused for the thirty entries only; a save meanwhile keeps the user's setting.
  std::vector<bool> followSeen(30, false);
  followSeen.push_back(true);
  EXPECT_EQ(page_.followSeen, followSeen);
  EXPECT_EQ(page_.storedSeen, std::vector<std::int32_t>(31, 1));
  EXPECT_EQ(prefs_.m_bAutoSearch, 1);
}

TEST_F(PlaylistScanTest, ASmallPlaylistIsScannedWholeAndAnEmptyTitleMatchesNothing) {
  player_.entries.resize(12);
  player_.position = 11;
  prefs_.m_bAutoSearch = 0;
  page_.titles = {{"entry0.mp3", "HELP"}};
  EXPECT_EQ(ScanPlaylist(page_, &album_, &tagAlbum_, prefs_), (std::vector<bool>{false, false, false, true, false}));
  EXPECT_EQ(SetListPosCalls().size(), 13u);
  EXPECT_EQ(page_.storedSeen, std::vector<std::int32_t>(13, 0));
  EXPECT_FALSE(prefs_.FollowsPlayer());
}

TEST_F(PlaylistScanTest, NothingHappensWithoutAnAlbumAPlayerOrTracks) {
  EXPECT_TRUE(ScanPlaylist(page_, nullptr, &tagAlbum_, prefs_).empty());
  EXPECT_TRUE(player_.log.empty());
  CAlbum empty;
  EXPECT_TRUE(ScanPlaylist(page_, &empty, &tagAlbum_, prefs_).empty());
  player_.present = false;
  EXPECT_TRUE(ScanPlaylist(page_, &album_, &tagAlbum_, prefs_).empty());
  EXPECT_TRUE(player_.Steering().empty());
}

// The last entry scanned is the playing one: the page shows its file already, so coming back
// to it loads nothing, and the proposal must still get its album back.
TEST_F(PlaylistScanTest, AScanEndingOnThePlayingEntryGivesItsProposalTheAlbumForTags) {
  player_.entries.resize(12);
  player_.position = 11;
  ScanPlaylist(page_, &album_, &tagAlbum_, prefs_);
  EXPECT_EQ(page_.shown, "entry11.mp3");
  EXPECT_EQ(page_.proposalAlbum, &tagAlbum_);
}

}  // namespace
