// The Winamp link against the stand-in player running as a second process.
#include "player/winamp_win.h"

#include <gtest/gtest.h>

#include "player/select.h"
#include "player/wmp_player_win.h"
#include "tests/player/standin_process.h"

namespace {

using Lines = std::vector<std::string>;

// Entries with characters of code page 1252 beyond ASCII, as the player holds them.
const Lines kEntries = {
    "C:\\Music\\Bj\xF6rk - J\xF3ga.mp3",
    "C:\\Music\\Sigur R\xF3s - Hopp\xEDpolla.mp3",
    "C:\\Music\\Zwan - Honestly.mp3",
};

class WinampTest : public ::testing::Test {
 protected:
  // Starts the player with the sample entries; false when it did not come up.
  bool StartPlayer(const Lines& options = {}) {
    Lines arguments = options;
    // The playlist path goes last, after options such as --no-editor, so the player loads the
    // three sample entries.
    arguments.push_back(player_.WritePlaylist("list.m3u", kEntries));
    // Find must report exactly 1; when Start fails, the short circuit skips Find altogether.
    return player_.Start(arguments) && link_.Find() == 1;
  }

  StandinProcess player_;
  CWinamp link_;
};

TEST_F(WinampTest, WithoutAPlayerNothingIsFoundOrSent) {
  // A player already on the desktop would answer every call below, since it is found by its class
  // alone.
  ASSERT_EQ(FindWindowA("Winamp v1.x", nullptr), nullptr) << "a player is already running";
  EXPECT_EQ(link_.Find(), 0);
  // With no player found, each call gives its zero or empty value and nothing reaches a log.
  EXPECT_EQ(link_.GetListLength(), 0);
  EXPECT_EQ(link_.GetPlaylistFile(0), "");
  EXPECT_EQ(link_.GetListPos(), 0);
  EXPECT_EQ(link_.IsPlaying(), 0);
  EXPECT_EQ(link_.GetOutputTime(), 0);
  EXPECT_EQ(link_.Play(), 0);
  EXPECT_EQ(link_.JumpToTime(90000), 0);
  EXPECT_EQ(link_.UpdateEntry("C:\\x.mp3", 0), 0);
  EXPECT_EQ(link_.InsertFile("C:\\x.mp3", 0), 0);
  EXPECT_EQ(link_.DeleteIndex(0), 0);
}

TEST_F(WinampTest, SelectionFallsBackToTheMediaPlayerLinkAndFails) {
  ASSERT_EQ(FindWindowA("Winamp v1.x", nullptr), nullptr) << "a player is already running";
  CWmpPlayer mediaPlayer;
  CPlayer* active = &mediaPlayer;
  // With no Winamp-class window, selection returns 0, and active still ends up on the Winamp link
  // rather than on the media-player link it held.
  EXPECT_EQ(SelectPlayer(link_, mediaPlayer, active), 0);
  EXPECT_EQ(active, &link_);

  ASSERT_TRUE(player_.Start({}));
  EXPECT_EQ(SelectPlayer(link_, mediaPlayer, active), 1);
  EXPECT_EQ(active, &link_);
}

TEST_F(WinampTest, ReadsTheExactPathBytesOutOfThePlayer) {
  ASSERT_TRUE(StartPlayer());
  EXPECT_EQ(link_.GetListLength(), 3);
  // The bytes must match exactly, including the code page 1252 characters above 0x7F.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(link_.GetPlaylistFile(i), kEntries[static_cast<std::size_t>(i)]);
  // One past the end gives an empty string, yet the request still reaches the player: it is the "3
  // 211" line in the log.
  EXPECT_EQ(link_.GetPlaylistFile(3), "");
  // One line for the length, then one per index asked, with the index as the first number.
  EXPECT_EQ(player_.TakeLog(), (Lines{"main user 0 124", "main user 0 211", "main user 1 211", "main user 2 211",
                                      "main user 3 211"}));
}

TEST_F(WinampTest, FollowsAndSetsTheListPosition) {
  ASSERT_TRUE(StartPlayer());
  EXPECT_EQ(link_.GetListPos(), 0);
  link_.SetListPos(2);
  EXPECT_EQ(link_.GetListPos(), 2);
  EXPECT_EQ(link_.GetPlaylistFile(link_.GetListPos()), kEntries[2]);
  link_.Previous();
  EXPECT_EQ(link_.GetListPos(), 1);
  link_.Next();
  EXPECT_EQ(link_.GetListPos(), 2);
  // Each GetListPos logs "0 125", SetListPos(2) logs "2 121" and the file read logs "2 211";
  // Previous and Next arrive as command messages, not user messages.
  EXPECT_EQ(player_.TakeLog(), (Lines{"main user 0 125", "main user 2 121", "main user 0 125", "main user 0 125",
                                      "main user 2 211", "main command 40044 0", "main user 0 125",
                                      "main command 40048 0", "main user 0 125"}));
}

TEST_F(WinampTest, ReportsPlayingPausedAndStopped) {
  ASSERT_TRUE(StartPlayer());
  EXPECT_EQ(link_.IsPlaying(), 0);
  link_.Play();
  EXPECT_EQ(link_.IsPlaying(), 1);
  // IsPlaying then reads 3, distinct from 1 for playing and 0 for stopped.
  SendMessageA(player_.mainWindow(), WM_COMMAND, 40046, 0);  // the player's own pause
  EXPECT_EQ(link_.IsPlaying(), 3);
  link_.Stop();
  EXPECT_EQ(link_.IsPlaying(), 0);
  EXPECT_EQ(player_.TakeLog(), (Lines{"main user 0 104", "main command 40045 0", "main user 0 104",
                                      "main command 40046 0", "main user 0 104", "main command 40047 0",
                                      "main user 0 104"}));
}

TEST_F(WinampTest, JumpToTimeSendsThePositionFourTimes) {
  ASSERT_TRUE(StartPlayer());
  link_.Play();
  // Discards the lines from starting and Play, so that the next TakeLog holds only the jump.
  player_.TakeLog();
  // JumpToTime returns 0 here even though the position message still goes out, four times.
  EXPECT_EQ(link_.JumpToTime(90000), 0);
  EXPECT_EQ(player_.TakeLog(), Lines(4, "main user 90000 106"));
  const std::intptr_t time = link_.GetOutputTime();
  // Playback runs on between the jump and the read, so only a range is checked, from the jump
  // target up to 240000.
  EXPECT_GE(time, 90000);
  EXPECT_LT(time, 240000);
  EXPECT_EQ(player_.TakeLog(), Lines{"main user 0 105"});
}

TEST_F(WinampTest, UpdateEntrySendsItsThreeMessagesInOrder) {
  ASSERT_TRUE(StartPlayer());
  EXPECT_EQ(link_.UpdateEntry(kEntries[1], 1), 1);
  // All three carry 0 as the first number; the index 1 that was passed does not appear in them.
  EXPECT_EQ(player_.TakeLog(), (Lines{"main user 0 243", "main user 0 3002", "main user 0 247"}));
}

TEST_F(WinampTest, InsertsAndDeletesThroughThePlaylistEditor) {
  ASSERT_TRUE(StartPlayer());
  const std::string added = "C:\\Music\\Caf\xE9 Tacvba - Eres.mp3";
  // Insertion and deletion go to the playlist editor window, as the "editor" prefix in the log
  // shows.
  EXPECT_EQ(link_.InsertFile(added, 1), 1);
  // Inserting at 1 gives k0, added, k1, k2; deleting index 0 leaves added, k1, k2, as the checks
  // below confirm. DeleteIndex returns 0 although the removal took effect.
  EXPECT_EQ(link_.DeleteIndex(0), 0);
  EXPECT_EQ(link_.GetListLength(), 3);
  EXPECT_EQ(link_.GetPlaylistFile(0), added);
  EXPECT_EQ(link_.GetPlaylistFile(1), kEntries[1]);
  // In editor user lines the index is the second number: deleting 0 logs "104 0". The copydata
  // line ends with the insertion index and the path.
  EXPECT_EQ(player_.TakeLog(), (Lines{"editor copydata 106 264 1 " + added, "editor user 104 0", "main user 0 124",
                                      "main user 0 211", "main user 1 211"}));
}

TEST_F(WinampTest, InsertFileRefusesPathsThatDoNotFitTheRecord) {
  ASSERT_TRUE(StartPlayer());
  const struct {
    std::size_t length;
    bool sent;
  } cases[] = {{259, true}, {260, false}, {400, false}};
  for (const auto& c : cases) {
    // The path is exactly c.length bytes: 3 for the drive, 4 for the extension, the rest x's, so
    // 252 x's for 259.
    const std::string path = "C:\\" + std::string(c.length - 7, 'x') + ".mp3";
    ASSERT_EQ(path.size(), c.length);
    EXPECT_EQ(link_.InsertFile(path, 0), c.sent ? 1 : 0) << c.length;
    EXPECT_EQ(player_.TakeLog(), c.sent ? Lines{"editor copydata 106 264 0 " + path} : Lines{}) << c.length;
  }
  // Only the 259-byte path was inserted, so three entries become four.
  EXPECT_EQ(link_.GetListLength(), 4);
}

TEST_F(WinampTest, WithTheEditorClosedOnlyMainWindowOperationsWork) {
  ASSERT_TRUE(StartPlayer({"--no-editor"}));
  ASSERT_EQ(FindWindowA("Winamp PE", nullptr), nullptr);
  // Both editor operations return 0 and send nothing, while the main-window calls below still
  // work.
  EXPECT_EQ(link_.InsertFile("C:\\Music\\new.mp3", 0), 0);
  EXPECT_EQ(link_.DeleteIndex(0), 0);
  EXPECT_EQ(player_.TakeLog(), Lines{});
  EXPECT_EQ(link_.GetListLength(), 3);
  link_.Play();
  EXPECT_EQ(link_.IsPlaying(), 1);
  EXPECT_EQ(link_.GetPlaylistFile(0), kEntries[0]);
}

// What the tag manager does after renaming the current file: remember where the player
// was, stop it, swap the entry, and play on where it was when it was playing.
struct Remembered {
  int playing;
  // Read only when playing was 1; otherwise 0.
  std::intptr_t time;
};

Remembered ReplaceCurrentEntry(CPlayer& player, const std::string& newPath) {
  // Index and state must be read before Stop, since stopping changes what IsPlaying reports.
  const std::int32_t index = player.GetListPos();
  const int playing = player.IsPlaying();
  // Only 1 reads the time; a paused player's 3 leaves time at 0.
  const std::intptr_t time = playing == 1 ? player.GetOutputTime() : 0;
  player.Stop();
  // Deleting and then inserting at the same index keeps the neighbours in place; SetListPos then
  // points back at the new entry.
  player.DeleteIndex(index);
  player.InsertFile(newPath, index);
  player.SetListPos(index);
  // Any nonzero state, paused included, restarts playback and jumps, even when the target is 0.
  if (playing != 0) {
    player.Play();
    player.JumpToTime(static_cast<std::int32_t>(time));
  }
  return {playing, time};
}

TEST_F(WinampTest, ReplacingTheCurrentEntryLeavesThePlayerOnTheNewFile) {
  const std::string renamed = "C:\\Music\\Sigur R\xF3s - 02 - Hopp\xEDpolla.mp3";
  const struct {
    const char* name;
    std::vector<WPARAM> commands;
    int playing;
  } cases[] = {
      {"playing", {40045}, 1},
      // A paused track plays again, from its start.
      {"paused", {40045, 40046}, 3},
      {"stopped", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared inside the loop, so each case's player is closed by its destructor before the next
    // one starts, and only one window of the class exists at a time.
    StandinProcess player;
    ASSERT_TRUE(player.Start({player.WritePlaylist("list.m3u", kEntries)}));
    CWinamp link;
    ASSERT_EQ(link.Find(), 1);
    link.SetListPos(1);
    for (WPARAM command : c.commands) SendMessageA(player.mainWindow(), WM_COMMAND, command, 0);
    // Only the playing case jumps to 30000, which is the floor checked for its remembered time.
    if (c.playing == 1) link.JumpToTime(30000);
    // Discards the setup lines, so that the next log holds only the replacement.
    player.TakeLog();

    const Remembered remembered = ReplaceCurrentEntry(link, renamed);
    EXPECT_EQ(remembered.playing, c.playing);
    if (c.playing == 1) {
      EXPECT_GE(remembered.time, 30000);
    }
    // Starts with the GetListPos and IsPlaying queries; only the playing case adds the time read.
    Lines expected = {"main user 0 125", "main user 0 104"};
    if (c.playing == 1) expected.push_back("main user 0 105");
    // Then come Stop, the editor delete of index 1, the editor insert at 1, and SetListPos(1).
    expected.insert(expected.end(), {"main command 40047 0", "editor user 104 1",
                                     "editor copydata 106 264 1 " + renamed, "main user 1 121"});
    if (c.playing != 0) {
      expected.push_back("main command 40045 0");
      // The jump target is the time actually remembered; for the paused case that is 0.
      expected.insert(expected.end(), 4, "main user " + std::to_string(remembered.time) + " 106");
    }
    EXPECT_EQ(player.TakeLog(), expected);

    EXPECT_EQ(link.GetListLength(), 3);
    EXPECT_EQ(link.GetListPos(), 1);
    EXPECT_EQ(link.GetPlaylistFile(0), kEntries[0]);
    EXPECT_EQ(link.GetPlaylistFile(1), renamed);
    EXPECT_EQ(link.GetPlaylistFile(2), kEntries[2]);
    // A paused player before the replacement is playing (1) after it.
    EXPECT_EQ(link.IsPlaying(), c.playing == 0 ? 0 : 1);
    if (c.playing == 1) {
      EXPECT_GE(link.GetOutputTime(), remembered.time);
    }
  }
}

}  // namespace
