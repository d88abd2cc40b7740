// The stand-in player's playlist and transport, on a clock the test drives.
#include "player_model.h"

#include <gtest/gtest.h>

namespace {

using standin::PlayerModel;
using standin::State;

// Each track's length in milliseconds.
constexpr std::int64_t kTrack = 10000;

// Three entries, stopped, on entry 0.
PlayerModel ThreeTracks() {
  PlayerModel model(kTrack);
  model.Load({"C:\\a.mp3", "C:\\b.mp3", "C:\\c.mp3"});
  return model;
}

// OutputTime takes the current time and answers -1 while stopped. Playing from 1000 gives 2500 at
// 3500, and pausing then freezes it.
TEST(StandinModel, OutputTimeAdvancesOnlyWhilePlaying) {
  PlayerModel model = ThreeTracks();
  EXPECT_EQ(model.OutputTime(0), -1);
  model.Play(1000);
  EXPECT_EQ(model.state(), State::kPlaying);
  EXPECT_EQ(model.OutputTime(1000), 0);
  EXPECT_EQ(model.OutputTime(3500), 2500);
  model.Pause(3500);
  EXPECT_EQ(model.state(), State::kPaused);
  EXPECT_EQ(model.OutputTime(9000), 2500);
  // A second Pause resumes, so 500 ms later the time reads 3000.
  model.Pause(9000);
  EXPECT_EQ(model.OutputTime(9500), 3000);
  model.Stop();
  EXPECT_EQ(model.state(), State::kStopped);
  EXPECT_EQ(model.OutputTime(9500), -1);
}

// Play while paused restarts the entry at 0 rather than resuming. Playing an empty playlist leaves
// the player stopped.
TEST(StandinModel, PlayStartsTheCurrentEntryFromItsStart) {
  PlayerModel model = ThreeTracks();
  model.Play(0);
  model.Pause(4000);
  model.Play(5000);
  EXPECT_EQ(model.state(), State::kPlaying);
  EXPECT_EQ(model.OutputTime(5000), 0);
  PlayerModel empty(kTrack);
  empty.Play(0);
  EXPECT_EQ(empty.state(), State::kStopped);
}

// Advance moves on when a track ends: at 10500 the player is 500 ms into entry 1.
TEST(StandinModel, EndedTracksGiveWayToTheNextUntilTheLast) {
  PlayerModel model = ThreeTracks();
  model.Play(0);
  model.Advance(kTrack + 500);
  EXPECT_EQ(model.position(), 1);
  EXPECT_EQ(model.OutputTime(kTrack + 500), 500);
  // Entry 1 ends at 20000 and entry 2 at 30000; since entry 2 is last, the player stops there and
  // stays on it.
  model.Advance(3 * kTrack + 1);
  EXPECT_EQ(model.position(), 2);
  EXPECT_EQ(model.state(), State::kStopped);
}

// JumpTo answers -1 when stopped, 0 on success and 1 for a time outside 0 to kTrack - 1; a refused
// jump leaves the time unchanged. A jump to 9000 at 100 reads 9500 at 600.
TEST(StandinModel, JumpsOnlyWithinTheTrackOfAPlayingOrPausedPlayer) {
  PlayerModel model = ThreeTracks();
  EXPECT_EQ(model.JumpTo(5000, 0), -1);
  model.Play(0);
  EXPECT_EQ(model.JumpTo(9000, 100), 0);
  EXPECT_EQ(model.OutputTime(600), 9500);
  EXPECT_EQ(model.JumpTo(kTrack, 600), 1);
  EXPECT_EQ(model.JumpTo(-1, 600), 1);
  EXPECT_EQ(model.OutputTime(600), 9500);
  model.Pause(600);
  // While paused, a jump sets the time and it stays frozen there.
  EXPECT_EQ(model.JumpTo(2000, 700), 0);
  EXPECT_EQ(model.OutputTime(5000), 2000);
}

// Previous and Next stop at the ends, and SetPosition refuses indexes outside 0 to 2, while a
// stopped player stays stopped.
TEST(StandinModel, MovesThroughThePlaylistWithinItsEnds) {
  PlayerModel model = ThreeTracks();
  model.Previous(0);
  EXPECT_EQ(model.position(), 0);
  model.Next(0);
  model.Next(0);
  model.Next(0);
  EXPECT_EQ(model.position(), 2);
  EXPECT_FALSE(model.SetPosition(3, 0));
  EXPECT_FALSE(model.SetPosition(-1, 0));
  EXPECT_TRUE(model.SetPosition(1, 0));
  EXPECT_EQ(model.position(), 1);
  EXPECT_EQ(model.state(), State::kStopped);
  model.Play(0);
  // While playing, changing entry restarts the new one from 0 at the given time.
  model.SetPosition(2, 4000);
  EXPECT_EQ(model.state(), State::kPlaying);
  EXPECT_EQ(model.OutputTime(4000), 0);
}

// Starting on entry 1: inserting at or before it moves it to 2, inserting after leaves it at 1,
// and an out-of-range index appends.
TEST(StandinModel, InsertionKeepsTheCurrentEntryCurrent) {
  const struct {
    int at;
    int position;
    std::vector<std::string> entries;
  } cases[] = {
      {0, 2, {"new", "C:\\a.mp3", "C:\\b.mp3", "C:\\c.mp3"}},
      {1, 2, {"C:\\a.mp3", "new", "C:\\b.mp3", "C:\\c.mp3"}},
      {2, 1, {"C:\\a.mp3", "C:\\b.mp3", "new", "C:\\c.mp3"}},
      {3, 1, {"C:\\a.mp3", "C:\\b.mp3", "C:\\c.mp3", "new"}},
      {9, 1, {"C:\\a.mp3", "C:\\b.mp3", "C:\\c.mp3", "new"}},
      {-1, 1, {"C:\\a.mp3", "C:\\b.mp3", "C:\\c.mp3", "new"}},
  };
  for (const auto& c : cases) {
    PlayerModel model = ThreeTracks();
    model.SetPosition(1, 0);
    model.Insert(c.at, "new");
    EXPECT_EQ(model.entries(), c.entries) << c.at;
    EXPECT_EQ(model.position(), c.position) << c.at;
  }
  PlayerModel empty(kTrack);
  empty.Insert(0, "new");
  EXPECT_EQ(empty.position(), 0);
}

// Starting on entry 1, playing: deleting an earlier entry shifts the position down, and deleting
// the current one stops the player with the next entry taking its index. Deleting a later entry
// changes nothing, and an out-of-range index returns false.
TEST(StandinModel, DeletionStopsTheCurrentEntryAndKeepsOthersCurrent) {
  const struct {
    int at;
    bool removed;
    int position;
    State state;
  } cases[] = {
      {0, true, 0, State::kPlaying},  {1, true, 1, State::kStopped}, {2, true, 1, State::kPlaying},
      {3, false, 1, State::kPlaying}, {-1, false, 1, State::kPlaying},
  };
  for (const auto& c : cases) {
    PlayerModel model = ThreeTracks();
    model.SetPosition(1, 0);
    model.Play(0);
    EXPECT_EQ(model.Delete(c.at), c.removed) << c.at;
    EXPECT_EQ(model.length(), c.removed ? 2 : 3) << c.at;
    EXPECT_EQ(model.position(), c.position) << c.at;
    EXPECT_EQ(model.state(), c.state) << c.at;
  }
  // Deleting the current last entry moves back to the new last one, and emptying the playlist
  // leaves the position at 0.
  PlayerModel model = ThreeTracks();
  model.SetPosition(2, 0);
  model.Delete(2);
  EXPECT_EQ(model.position(), 1);
  model.Delete(0);
  model.Delete(0);
  EXPECT_EQ(model.length(), 0);
  EXPECT_EQ(model.position(), 0);
}

// The track text names the entry by what follows its last backslash, or the whole name if it has
// none.
TEST(StandinModel, DescribesTrackAndState) {
  PlayerModel model(240000);
  EXPECT_EQ(standin::DescribeTrack(model), "Empty playlist");
  model.Load({"C:\\Music\\Bj\xF6rk - J\xF3ga.mp3", "relative.mp3"});
  EXPECT_EQ(standin::DescribeTrack(model), "Track 1 of 2: Bj\xF6rk - J\xF3ga.mp3");
  EXPECT_EQ(standin::DescribeState(model, 0), "Stopped");
  model.Next(0);
  model.Play(0);
  EXPECT_EQ(standin::DescribeTrack(model), "Track 2 of 2: relative.mp3");
  // Times are minutes and whole seconds, cut and not rounded: 83700 ms shows as 1:23 and 240000 ms
  // as 4:00.
  EXPECT_EQ(standin::DescribeState(model, 83700), "Playing 1:23 / 4:00");
  model.Pause(83700);
  EXPECT_EQ(standin::DescribeState(model, 99999), "Paused 1:23 / 4:00");
}

}  // namespace
