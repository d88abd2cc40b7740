// The reports on disk: the repeat rule, the seven days of the list, its order and size.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "store.h"
#include "tests/support/test_support.h"

namespace {

using own_server::Store;
using own_server::Submission;
using own_server::TopEntry;

constexpr int64_t kNow = 1'800'000'000;

// "B000000007" for 7.
std::string Asin(int number) {
  const std::string digits = std::to_string(number);
  return "B" + std::string(9 - digits.size(), '0') + digits;
}

Submission Played(const std::string& asin, const std::string& client, int64_t at, bool preview = false,
                  const std::string& title = "title") {
  return {{asin, title, "artist", preview}, client, at};
}

class StoreTest : public ::testing::Test {
 protected:
  StoreTest() { Reopen(); }
  void Reopen() {
    m_store.reset();
    std::string error;
    m_store = Store::Open(m_dir.File("reports.db"), error);
    ASSERT_TRUE(m_store) << error;
  }
  std::vector<bool> Add(const std::vector<Submission>& batch) {
    std::vector<bool> counted;
    EXPECT_TRUE(m_store->Add(batch, counted));
    return counted;
  }
  std::vector<TopEntry> Top(int64_t since = kNow - 7 * 24 * 3600, int limit = 20) {
    std::vector<TopEntry> top;
    EXPECT_TRUE(m_store->Top(since, limit, top));
    return top;
  }

  testing_support::TempDir m_dir;
  std::unique_ptr<Store> m_store;
};

TEST_F(StoreTest, AClientCountsOncePerAlbumPerHour) {
  const std::vector<bool> counted = Add({
      Played("B000000001", "10.0.0.1", kNow),
      Played("B000000001", "10.0.0.1", kNow),         // the same batch: once
      Played("B000000001", "10.0.0.2", kNow + 1),     // another client
      Played("B000000002", "10.0.0.1", kNow + 2),     // another album
  });
  EXPECT_EQ(counted, (std::vector<bool>{true, false, true, true}));
  EXPECT_EQ(Add({Played("B000000001", "10.0.0.1", kNow + 3599)}), std::vector<bool>{false});
  EXPECT_EQ(Add({Played("B000000001", "10.0.0.1", kNow + 3600)}), std::vector<bool>{true});
  // The hour starts again from the report that counted.
  EXPECT_EQ(Add({Played("B000000001", "10.0.0.1", kNow + 7199)}), std::vector<bool>{false});

  const std::vector<TopEntry> top = Top(kNow - 1);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].asin, "B000000001");
  EXPECT_EQ(top[0].count, 3);
  EXPECT_EQ(top[1].asin, "B000000002");
  EXPECT_EQ(top[1].count, 1);
}

TEST_F(StoreTest, ListCountsTheGivenPeriodOnlyMostFirstAtMostTheLimit) {
  std::vector<Submission> batch;
  // Album i gets i+1 reports from different clients; album 0 also has old ones.
  for (int album = 0; album < 25; ++album) {
    for (int n = 0; n <= album; ++n) batch.push_back(Played(Asin(album), "c" + std::to_string(n), kNow + album));
  }
  for (int n = 0; n < 100; ++n) batch.push_back(Played("B000000000", "old" + std::to_string(n), kNow - 100));
  Add(batch);
  const std::vector<TopEntry> top = Top(kNow - 100);  // after, not at, the start
  ASSERT_EQ(top.size(), 20u);
  for (size_t i = 0; i < top.size(); ++i) {
    EXPECT_EQ(top[i].count, 25 - static_cast<int64_t>(i));
    EXPECT_EQ(top[i].asin, Asin(24 - static_cast<int>(i)));
  }
  const std::vector<TopEntry> longer = Top(kNow - 101, 100);
  ASSERT_EQ(longer.size(), 25u);
  EXPECT_EQ(longer.front().asin, Asin(0));
  EXPECT_EQ(longer.front().count, 101) << "the old ones count from an earlier start";
  EXPECT_EQ(Top(kNow + 100).size(), 0u);
}

TEST_F(StoreTest, EqualCountsListTheLatestFirstWithItsTextsAndAnyCover) {
  Add({Played("B000000001", "a", kNow, false, "first title"), Played("B000000002", "a", kNow + 1, true),
       Played("B000000001", "b", kNow + 2, true, "second title"), Played("B000000002", "b", kNow + 3, false),
       Played("B000000003", "a", kNow + 4)});
  const std::vector<TopEntry> top = Top();
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0].asin, "B000000002");
  EXPECT_TRUE(top[0].cover) << "one report said there is a cover";
  EXPECT_EQ(top[1].asin, "B000000001");
  EXPECT_EQ(top[1].title, "second title");
  EXPECT_TRUE(top[1].cover);
  EXPECT_EQ(top[2].asin, "B000000003");
  EXPECT_FALSE(top[2].cover);
}

TEST_F(StoreTest, TextsAreStoredAsTheyCameAndSurviveReopening) {
  const std::string hostile[] = {"'); DROP TABLE reports; --", "\" OR 1=1 --", "<script>alert(1)</script>",
                                 "a\\b%_*", "bj\xC3\xB6rk"};
  std::vector<Submission> batch;
  for (size_t i = 0; i < std::size(hostile); ++i) {
    batch.push_back({{Asin(static_cast<int>(i)), hostile[i], hostile[i], false}, "x", kNow + static_cast<int64_t>(i)});
  }
  Add(batch);
  Reopen();
  const std::vector<TopEntry> top = Top();
  ASSERT_EQ(top.size(), std::size(hostile));
  for (size_t i = 0; i < top.size(); ++i) {
    const std::string& expected = hostile[std::size(hostile) - 1 - i];
    EXPECT_EQ(top[i].title, expected);
    EXPECT_EQ(top[i].artist, expected);
  }
}

TEST_F(StoreTest, DatabaseIsInWalModeAndPassesItsCheck) {
  Add({Played("B000000001", "a", kNow)});
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(m_dir.File("reports.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  for (const auto& [pragma, expected] : {std::pair<const char*, const char*>{"PRAGMA journal_mode", "wal"},
                                         {"PRAGMA integrity_check", "ok"}}) {
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, pragma, -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), expected);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
}

TEST(StoreOpenTest, UnwritablePlaceGivesTheReason) {
  std::string error;
  EXPECT_FALSE(Store::Open("/nonexistent-folder/reports.db", error));
  EXPECT_NE(error.find("/nonexistent-folder/reports.db"), std::string::npos) << error;
}

}  // namespace
