// The media-player link against our own player object.
#include "player/wmp_player_win.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/player/fake_wmp.h"

namespace {

using fake_wmp::World;

class WmpPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.SetPlaylist({L"C:\\Music\\a.mp3", L"C:\\Music\\b.mp3", L"C:\\Music\\c.mp3"});
    // Attach takes over the reference that NewPlayerReference returns; ReleasePlayer gives it
    // back.
    link_.Attach(world_.NewPlayerReference());
  }
  // Whatever a test did, the link holds no reference it took along the way.
  void TearDown() override { EXPECT_EQ(world_.OutstandingReferences(), 0); }

  World world_;
  CWmpPlayer link_;
};

// With no player attached, time and list position give -1, and every other call gives 0 or an
// empty string.
TEST(WmpPlayerWithoutPlayer, EveryOperationAnswersItsFailureValue) {
  CWmpPlayer link;
  EXPECT_EQ(link.Play(), 0);
  EXPECT_EQ(link.Stop(), 0);
  EXPECT_EQ(link.JumpToTime(83), 0);
  EXPECT_EQ(link.GetOutputTime(), -1);
  EXPECT_EQ(link.UpdateEntry("C:\\x.mp3", 0), 0);
  EXPECT_EQ(link.Next(), 0);
  EXPECT_EQ(link.Previous(), 0);
  EXPECT_EQ(link.IsPlaying(), 0);
  EXPECT_EQ(link.GetPlaylistFile(0), "");
  EXPECT_EQ(link.Find(), 0);
  EXPECT_EQ(link.InsertFile("C:\\x.mp3", 0), 0);
  EXPECT_EQ(link.DeleteIndex(0), 0);
  EXPECT_EQ(link.GetListPos(), -1);
  EXPECT_EQ(link.SetListPos(0), 0);
  EXPECT_EQ(link.GetListLength(), 0);
}

TEST_F(WmpPlayerTest, ReleasingThePlayerGivesItsReferenceBack) {
  link_.ReleasePlayer();
  EXPECT_EQ(link_.GetListLength(), 0);
  IWMPPlayer4* probe = world_.NewPlayerReference();
  // A count of 1 shows that ReleasePlayer returned the link's reference; with probe's gone, only
  // the world's remains.
  EXPECT_EQ(probe->Release(), 1u);  // only the world's own reference is left
}

TEST_F(WmpPlayerTest, IsPlayingCountsPlayingScanningAndBufferingOnly) {
  const struct {
    WMPPlayState state;
    int expected;
  } cases[] = {
      {wmppsUndefined, 0},  {wmppsStopped, 0},    {wmppsPaused, 0},       {wmppsPlaying, 1},
      {wmppsScanForward, 1}, {wmppsScanReverse, 1}, {wmppsBuffering, 1},   {wmppsWaiting, 0},
      {wmppsMediaEnded, 0}, {wmppsTransitioning, 0}, {wmppsReady, 0},      {wmppsReconnecting, 0},
  };
  for (const auto& c : cases) {
    world_.playState = c.state;
    EXPECT_EQ(link_.IsPlaying(), c.expected) << "state " << c.state;
  }
}

TEST_F(WmpPlayerTest, PositionsAreWholeSecondsTruncated) {
  const struct {
    double position;
    std::intptr_t expected;
  } cases[] = {{83.7, 83}, {83.0, 83}, {0.999, 0}, {0.0, 0}, {3600.5, 3600}};
  for (const auto& c : cases) {
    world_.position = c.position;
    EXPECT_EQ(link_.GetOutputTime(), c.expected) << c.position;
  }
  // The jump takes whole seconds and sets position to exactly 83.0, so times here are seconds, not
  // the milliseconds of the Winamp link.
  EXPECT_EQ(link_.JumpToTime(83), S_OK);
  EXPECT_EQ(world_.position, 83.0);
}

TEST_F(WmpPlayerTest, TransportCallsReachTheControls) {
  EXPECT_EQ(link_.Play(), S_OK);
  EXPECT_EQ(link_.Next(), S_OK);
  EXPECT_EQ(link_.Previous(), S_OK);
  EXPECT_EQ(link_.Stop(), S_OK);
  EXPECT_EQ(world_.calls, (std::vector<std::string>{"play", "next", "previous", "stop"}));
}

TEST_F(WmpPlayerTest, AFailingStepGivesTheFailureValue) {
  world_.position = 12.5;
  // With the controls failing, time and list position fall back to -1, and Play passes on the
  // failing HRESULT.
  world_.failControls = true;
  EXPECT_EQ(link_.GetOutputTime(), -1);
  EXPECT_EQ(link_.Play(), E_FAIL);
  EXPECT_EQ(link_.GetListPos(), -1);
  world_.failControls = false;
  // With the playlist failing: length 0, an empty entry, E_FAIL for delete and select, and -1 for
  // the position.
  world_.failPlaylist = true;
  EXPECT_EQ(link_.GetListLength(), 0);
  EXPECT_EQ(link_.GetPlaylistFile(0), "");
  EXPECT_EQ(link_.DeleteIndex(0), E_FAIL);
  EXPECT_EQ(link_.SetListPos(0), E_FAIL);
  EXPECT_EQ(link_.GetListPos(), -1);
  // No failed step shows up as a recorded call.
  EXPECT_TRUE(world_.calls.empty());
}

TEST_F(WmpPlayerTest, ReadsPlaylistEntriesInTheAnsiCodePage) {
  world_.SetPlaylist({L"C:\\Music\\Bj\u00F6rk - J\u00F3ga.mp3", L"C:\\M\u00FAsica\\caf\u00E9.mp3"});
  EXPECT_EQ(link_.GetListLength(), 2);
  // Wide names come back as ANSI bytes: U+00F6 as 0xF6, and so on.
  EXPECT_EQ(link_.GetPlaylistFile(0), "C:\\Music\\Bj\xF6rk - J\xF3ga.mp3");
  EXPECT_EQ(link_.GetPlaylistFile(1), "C:\\M\xFAsica\\caf\xE9.mp3");
  EXPECT_EQ(link_.GetPlaylistFile(2), "");
  // Negative and past-the-end indexes both give an empty string.
  EXPECT_EQ(link_.GetPlaylistFile(-1), "");
}

TEST_F(WmpPlayerTest, FindNeedsTheRunningUndockedApplication) {
  // Find needs an application that is present and not docked; either condition alone makes it 0.
  EXPECT_EQ(link_.Find(), 1);
  world_.docked = true;
  EXPECT_EQ(link_.Find(), 0);
  world_.docked = false;
  world_.hasApplication = false;
  EXPECT_EQ(link_.Find(), 0);
}

TEST_F(WmpPlayerTest, GetListPosScansOnlyWhenTheCurrentItemChanges) {
  world_.current = world_.playlist[2];
  // The first lookup scans from the start: current is entry 2, so three identity checks (0, 1, 2)
  // find it.
  EXPECT_EQ(link_.GetListPos(), 2);
  EXPECT_EQ(world_.identityChecks, 3);
  const int reads = world_.itemReads;

  // The same track: the remembered index, even after the playlist was reordered.
  std::swap(world_.playlist[0], world_.playlist[2]);
  // The current item is unchanged, so the remembered 2 comes back without reading any item, even
  // though the swap moved that media to entry 0.
  EXPECT_EQ(link_.GetListPos(), 2);
  EXPECT_EQ(world_.itemReads, reads);
  EXPECT_EQ(world_.identityChecks, 3);

  world_.current = world_.playlist[1];
  EXPECT_EQ(link_.GetListPos(), 1);
  // A new current item scans again: two checks (0, 1) bring the count to 5.
  EXPECT_EQ(world_.identityChecks, 5);
}

TEST_F(WmpPlayerTest, AnEmptyAddressRightAfterConstructionNeedsNoScan) {
  world_.SetPlaylist({L"", L"C:\\Music\\b.mp3"});
  world_.current = world_.playlist[1];
  world_.current->url.clear();
  // A freshly attached link already answers 0 for an empty address without reading any item, even
  // though that item sits at entry 1.
  EXPECT_EQ(link_.GetListPos(), 0);
  EXPECT_EQ(world_.itemReads, 0);
}

TEST_F(WmpPlayerTest, AnEmptyPlaylistHasNoPosition) {
  world_.SetPlaylist({});
  EXPECT_EQ(link_.GetListLength(), 0);
  // -1 with no entries, and still -1 when the current media is not in the list.
  EXPECT_EQ(link_.GetListPos(), -1);
  world_.current = world_.NewMedia(L"C:\\Music\\elsewhere.mp3");
  EXPECT_EQ(link_.GetListPos(), -1);
}

TEST_F(WmpPlayerTest, AFailedLookupIsNotRememberedForTheSameAddress) {
  fake_wmp::Media* b = world_.playlist[1];
  world_.current = b;
  EXPECT_EQ(link_.GetListPos(), 1);
  world_.current = nullptr;
  // A null current item or a failing address read gives -1 and is not cached: setting b back gives
  // 1 again each time.
  EXPECT_EQ(link_.GetListPos(), -1);
  world_.current = b;
  EXPECT_EQ(link_.GetListPos(), 1);
  b->failUrl = true;
  EXPECT_EQ(link_.GetListPos(), -1);
  b->failUrl = false;
  EXPECT_EQ(link_.GetListPos(), 1);
}

TEST_F(WmpPlayerTest, InsertDeleteAndSelectWorkOnTheCurrentPlaylist) {
  EXPECT_EQ(link_.InsertFile("C:\\Music\\Bj\xF6rk.mp3", 1), S_OK);
  EXPECT_EQ(link_.GetPlaylistFile(1), "C:\\Music\\Bj\xF6rk.mp3");
  EXPECT_EQ(world_.playlist[1]->url, L"C:\\Music\\Bj\u00F6rk.mp3");
  EXPECT_EQ(link_.DeleteIndex(0), S_OK);
  // Insert at 1 gives a, Björk, b, c; deleting index 0 leaves Björk, b, c, so index 0 makes the
  // inserted file current.
  EXPECT_EQ(link_.SetListPos(0), S_OK);
  EXPECT_EQ(world_.current, world_.playlist[0]);
  EXPECT_EQ(link_.GetListLength(), 3);
  // Index 7 is past the end of three entries; it fails and adds nothing to calls.
  EXPECT_NE(link_.SetListPos(7), S_OK);
  EXPECT_EQ(world_.calls, (std::vector<std::string>{
                              "newMedia C:\\Music\\Bj\xF6rk.mp3",
                              "insertItem 1 C:\\Music\\Bj\xF6rk.mp3",
                              "removeItem C:\\Music\\a.mp3",
                              "put_currentItem C:\\Music\\Bj\xF6rk.mp3",
                          }));
}

TEST_F(WmpPlayerTest, UpdateEntryReplacesTheEntryAndKeepsTheFile) {
  // The old entry is removed from the playlist and from the library with the file kept; the new
  // one is inserted at the same index and made current, which GetListPos then reports as 1.
  EXPECT_EQ(link_.UpdateEntry("C:\\Music\\b2.mp3", 1), 1);
  EXPECT_EQ(world_.calls, (std::vector<std::string>{
                              "removeItem C:\\Music\\b.mp3",
                              "library remove C:\\Music\\b.mp3 keeping the file",
                              "newMedia C:\\Music\\b2.mp3",
                              "insertItem 1 C:\\Music\\b2.mp3",
                              "put_currentItem C:\\Music\\b2.mp3",
                          }));
  EXPECT_EQ(link_.GetListLength(), 3);
  EXPECT_EQ(link_.GetPlaylistFile(1), "C:\\Music\\b2.mp3");
  EXPECT_EQ(link_.GetListPos(), 1);
}

TEST_F(WmpPlayerTest, UpdateEntryInsertsEvenWhenTheRemovalFails) {
  world_.failRemove = true;
  // With removal failing, the old entry stays in the library (3 items), but the insert and the
  // selection still happen.
  EXPECT_EQ(link_.UpdateEntry("C:\\Music\\b2.mp3", 1), 1);
  EXPECT_EQ(world_.calls, (std::vector<std::string>{
                              "newMedia C:\\Music\\b2.mp3",
                              "insertItem 1 C:\\Music\\b2.mp3",
                              "put_currentItem C:\\Music\\b2.mp3",
                          }));
  EXPECT_EQ(world_.library.size(), 3u);
}

}  // namespace
