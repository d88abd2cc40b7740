// The top-20 list is computed at most once every few seconds, whoever asks.
#include "top_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using own_server::TopCache;
using own_server::TopEntry;
constexpr int64_t kNow = 1'800'000'000;

TEST(TopCacheTest, ComputesAtMostOnceEveryFewSecondsAndNeverKeepsAFailure) {
  int computed = 0;
  bool failing = false;
  TopCache cache([&](int64_t now, std::vector<TopEntry>& top) {
    ++computed;
    top = {{"B000000001", "title", "artist", now, false}};
    return !failing;
  });
  std::vector<TopEntry> top;
  int64_t at = 0;
  struct Step {
    int64_t now;
    bool failing;
    bool ok;
    int computed;  // computations so far
    int64_t at;    // the time the list given was computed for
  };
  const Step steps[] = {
      {kNow, true, false, 1, 0},  // a failure is not kept
      {kNow, false, true, 2, kNow},
      {kNow + 1, false, true, 2, kNow},
      {kNow + own_server::kTopRefreshSeconds - 1, false, true, 2, kNow},
      {kNow + own_server::kTopRefreshSeconds, false, true, 3, kNow + own_server::kTopRefreshSeconds},
      {kNow - 60, false, true, 4, kNow - 60},  // the clock went back
  };
  for (const Step& s : steps) {
    failing = s.failing;
    EXPECT_EQ(cache.Get(s.now, top, at), s.ok) << s.now - kNow;
    EXPECT_EQ(computed, s.computed) << s.now - kNow;
    if (!s.ok) continue;
    EXPECT_EQ(at, s.at) << s.now - kNow;
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].count, s.at) << "the list computed for that time";
  }
}

TEST(TopCacheTest, ARequestDuringAComputationGetsThePreviousListWithoutWaiting) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> computing;
  int computed = 0;
  TopCache cache([&](int64_t now, std::vector<TopEntry>& top) {
    if (++computed == 2) {
      computing.set_value();
      released.wait();
    }
    top = {{"B000000001", "title", "artist", now, false}};
    return true;
  });
  std::vector<TopEntry> top;
  int64_t at = 0;
  ASSERT_TRUE(cache.Get(kNow, top, at));
  const int64_t later = kNow + own_server::kTopRefreshSeconds;
  std::thread first([&] {
    std::vector<TopEntry> mine;
    int64_t mineAt = 0;
    cache.Get(later, mine, mineAt);
  });
  computing.get_future().wait();
  // Bounded: a request that waited for the computation would never end here.
  auto meanwhile = std::async(std::launch::async, [&] { return cache.Get(later, top, at); });
  const bool answered = meanwhile.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  release.set_value();
  first.join();
  ASSERT_TRUE(answered);
  EXPECT_TRUE(meanwhile.get());
  EXPECT_EQ(at, kNow);
  EXPECT_EQ(computed, 2);
}

}  // namespace
