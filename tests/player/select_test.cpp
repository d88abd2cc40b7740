/*
 * Checks how SelectPlayer chooses between the Winamp link and the media-player link, and which
 * calls it makes on each. Two RecordingPlayer objects write into one shared list, so the order of
 * calls across both players is compared as well. Each row of the table fixes which players are
 * present and the expected result, the chosen player and the exact calls. When neither player is
 * present, the media-player link is also stopped and the Winamp link is left active with a result
 * of 0.
 */
#include "player/select.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A player that is present or not and writes down which of its operations were called.
class RecordingPlayer : public CPlayer {
 public:
  // calls is held by reference, so it must outlive the player.
  RecordingPlayer(std::string name, bool present, std::vector<std::string>& calls)
      : name_(std::move(name)), present_(present), calls_(calls) {}

  // Presence is reported as 1 or 0, the value SelectPlayer is expected to pass on.
  int Find() override {
    calls_.push_back(name_ + ".Find");
    return present_ ? 1 : 0;
  }
  std::intptr_t Stop() override {
    calls_.push_back(name_ + ".Stop");
    return 0;
  }
  // Every other operation goes through Unexpected, which logs it, so any stray call makes the call
  // list differ from the expected one.
  std::intptr_t Play() override { return Unexpected("Play"); }
  std::intptr_t JumpToTime(std::int32_t) override { return Unexpected("JumpToTime"); }
  std::intptr_t GetOutputTime() override { return Unexpected("GetOutputTime"); }
  int UpdateEntry(const std::string&, std::int32_t) override { return static_cast<int>(Unexpected("UpdateEntry")); }
  std::intptr_t Next() override { return Unexpected("Next"); }
  std::intptr_t Previous() override { return Unexpected("Previous"); }
  int IsPlaying() override { return static_cast<int>(Unexpected("IsPlaying")); }
  // Unexpected gives 0 here, so this answers "0".
  std::string GetPlaylistFile(std::int32_t) override { return std::to_string(Unexpected("GetPlaylistFile")); }
  std::intptr_t InsertFile(const std::string&, std::int32_t) override { return Unexpected("InsertFile"); }
  std::intptr_t DeleteIndex(std::int32_t) override { return Unexpected("DeleteIndex"); }
  std::int32_t GetListPos() override { return static_cast<std::int32_t>(Unexpected("GetListPos")); }
  std::intptr_t SetListPos(std::int32_t) override { return Unexpected("SetListPos"); }
  std::int32_t GetListLength() override { return static_cast<std::int32_t>(Unexpected("GetListLength")); }

 private:
  std::intptr_t Unexpected(const char* operation) {
    calls_.push_back(name_ + "." + operation);
    return 0;
  }
  std::string name_;
  bool present_;
  // Shared by both players in a case, so the list shows the order of calls across them.
  std::vector<std::string>& calls_;
};

TEST(SelectPlayer, PrefersTheWinampLinkThenTheMediaPlayerLink) {
  // found is SelectPlayer's result; mediaPlayerActive says which player active must point to
  // afterwards.
  const struct {
    bool winamp;
    bool mediaPlayer;
    int found;
    bool mediaPlayerActive;
    std::vector<std::string> calls;
  } cases[] = {
      {true, true, 1, false, {"winamp.Find"}},
      {true, false, 1, false, {"winamp.Find"}},
      {false, true, 1, true, {"winamp.Find", "wmp.Find"}},
      {false, false, 0, false, {"winamp.Find", "wmp.Find", "wmp.Stop"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> calls;
    RecordingPlayer winamp("winamp", c.winamp, calls);
    RecordingPlayer mediaPlayer("wmp", c.mediaPlayer, calls);
    // Whatever was active before, the selection starts over from the Winamp link.
    CPlayer* active = &mediaPlayer;
    EXPECT_EQ(SelectPlayer(winamp, mediaPlayer, active), c.found);
    // When the media-player link is not chosen, the Winamp link is expected, even when neither
    // player was found.
    EXPECT_EQ(active, c.mediaPlayerActive ? static_cast<CPlayer*>(&mediaPlayer) : &winamp);
    EXPECT_EQ(calls, c.calls);
  }
}

}  // namespace
