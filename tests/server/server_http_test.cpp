// The server over HTTP on loopback, in this process with a clock the tests move: every path,
// the repeat rule, the seven days, and hostile requests that must change nothing.
#include <gtest/gtest.h>
#include <httplib.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "server.h"
#include "tests/server/raw_client.h"
#include "tests/support/accepted_sockets.h"
#include "tests/support/test_support.h"

namespace {

using server_testing::RawConnection;
using server_testing::StatusOf;

// Start of the clock that the tests move. The server reads m_now, so every time in a test is
// kStart plus what the test added.
constexpr int64_t kStart = 1'800'000'000;
// One valid report with preview=1. Every test sends it from the same address, so repeating it runs
// into the once-per-hour rule.
constexpr char kReport[] = "/own/top20_add.php?title=abbey%20road&asin=B0CV010008&artist=the%20beatles&preview=1";

class OwnServerTest : public ::testing::Test {
 protected:
  OwnServerTest() {
    // Port 0 lets the system pick a free port, which Bind returns.
    m_config.port = 0;
    m_config.basePath = "/own/";
    m_config.storeHost = "store.example";
    m_config.associateTag = "tag-20";
    m_config.imageHost = "img.example";
    m_config.downloadLinks = {{"Corvantis 2.0m", "http://example.org/corvantis-2.0m.exe"}};
    m_config.accessLog = m_dir.File("access.log");
    std::string error;
    m_store = own_server::Store::Open(m_dir.File("reports.db"), error);
    EXPECT_TRUE(m_store) << error;
    // The server gets its time from m_now, so a test moves time by adding to it instead of
    // sleeping.
    m_server = std::make_unique<own_server::OwnServer>(m_config, *m_store, [this] { return m_now.load(); });
    m_nPort = m_server->Bind();
    EXPECT_GT(m_nPort, 0);
    // Listen blocks until Stop, so it runs on its own thread. The destructor calls Stop before the
    // join.
    m_thread = std::thread([this] { m_server->Listen(); });
    // Polls for up to five seconds until the server answers. The successful request writes the
    // first access-log line, which later tests count.
    for (int i = 0; i < 500 && !Client().Get("/own/misc/version2"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~OwnServerTest() override {
    m_server->Stop();
    m_thread.join();
  }

  httplib::Client Client() const {
    httplib::Client c("127.0.0.1", m_nPort);
    c.set_read_timeout(10);
    c.set_url_encode(false);  // the targets below are sent exactly as written
    return c;
  }
  httplib::Result Get(const std::string& target) const { return Client().Get(target); }
  nlohmann::json TopJson() const {
    const auto got = Get("/own/top20.json");
    EXPECT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->get_header_value("Content-Type"), "application/json");
    return nlohmann::json::parse(got->body)["albums"];
  }
  // Counts rows by reading the database file directly, not through the server. Without
  // SQLITE_OPEN_CREATE a missing file fails to open, so the result is -1 when there is no file or
  // no reports table. sqlite3_finalize and sqlite3_close accept null, so they run on every path.
  int64_t StoredReports() const {
    sqlite3* db = nullptr;
    int64_t rows = -1;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_open_v2(m_dir.File("reports.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM reports", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      rows = sqlite3_column_int64(s, 0);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
  }

  // The access log once it has at least `lines` lines (each is written once its answer has
  // gone out), or as it is after two seconds.
  std::string LogWith(size_t lines) const {
    std::string log;
    for (int i = 0; i < 200; ++i) {
      log = testing_support::ReadFileBytes(m_config.accessLog);
      if (static_cast<size_t>(std::count(log.begin(), log.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return log;
  }

  // Declared first, so it is destroyed last, after the store and the server have closed their
  // files in it.
  testing_support::TempDir m_dir;
  own_server::Config m_config;
  std::unique_ptr<own_server::Store> m_store;
  // Atomic because the server's thread reads the clock while the test's thread adds to it.
  std::atomic<int64_t> m_now{kStart};
  // Declared after m_store and m_now, so it is destroyed before both objects passed to it.
  std::unique_ptr<own_server::OwnServer> m_server;
  int m_nPort = -1;
  std::thread m_thread;
};

TEST_F(OwnServerTest, VersionAnswerIsTheBareReleaseText) {
  const auto got = Get("/own/misc/version2");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, "2.0m");
  EXPECT_EQ(got->get_header_value("Content-Type"), "text/plain");
}

TEST_F(OwnServerTest, HomeAndDownloadPagesLinkOnward) {
  const auto home = Get("/own/");
  ASSERT_TRUE(home);
  EXPECT_EQ(home->status, 200);
  EXPECT_NE(home->body.find("href=\"top20.php\""), std::string::npos);
  EXPECT_NE(home->body.find("href=\"download.php\""), std::string::npos);
  const auto download = Get("/own/download.php");
  ASSERT_TRUE(download);
  EXPECT_EQ(download->status, 200);
  EXPECT_EQ(download->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(download->body.find("<a href=\"http://example.org/corvantis-2.0m.exe\">Corvantis 2.0m</a>"), std::string::npos);
  EXPECT_EQ(download->get_header_value("X-Content-Type-Options"), "nosniff");
  // The image source is the configured imageHost, so covers are the only images a page may load.
  EXPECT_EQ(download->get_header_value("Content-Security-Policy"),
            "default-src 'none'; img-src http://img.example; style-src 'unsafe-inline'");
}

TEST_F(OwnServerTest, ReportsReachTheListInHtmlAndJson) {
  for (const char* target : {kReport, "/own/top20_add.php?title=bj%F6rk%20live&asin=B0CV030001&artist=bj%F6rk&preview=0"}) {
    const auto got = Get(target);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200) << got->body;
    EXPECT_EQ(got->body, "OK\n");
  }
  const nlohmann::json top = TopJson();
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0]["asin"], "B0CV030001");
  EXPECT_EQ(top[0]["title"], "bj\xC3\xB6rk live");
  EXPECT_EQ(top[0]["artist"], "bj\xC3\xB6rk");
  // preview=0 gives no cover. preview=1 gives a cover address built from imageHost and the ASIN.
  EXPECT_TRUE(top[0]["cover"].is_null());
  EXPECT_EQ(top[1]["asin"], "B0CV010008");
  EXPECT_EQ(top[1]["count"], 1);
  EXPECT_EQ(top[1]["cover"], "http://img.example/images/P/B0CV010008.01.MZZZZZZZ.jpg");

  const auto page = Get("/own/top20.php");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("<img src=\"http://img.example/images/P/B0CV010008.01.MZZZZZZZ.jpg\""), std::string::npos);
  EXPECT_NE(page->body.find(">abbey road</a></td><td>the beatles</td><td>1</td>"), std::string::npos);
}

TEST_F(OwnServerTest, OneAddressCountsOncePerAlbumPerHourAndTheListKeepsSevenDays) {
  ASSERT_EQ(Get(kReport)->body, "OK\n");
  const auto again = Get(kReport);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 200);
  // A repeat within the hour is still answered 200, but not with "OK\n", and it leaves the count
  // at 1.
  EXPECT_NE(again->body, "OK\n");
  EXPECT_EQ(TopJson()[0]["count"], 1);

  // After a full hour the same address counts again, giving the second report at kStart+3600.
  m_now += 3600;
  ASSERT_EQ(Get(kReport)->body, "OK\n");
  EXPECT_EQ(TopJson()[0]["count"], 2);

  // Now the time is kStart plus seven days. The report made at kStart is exactly seven days old
  // and drops out; one more hour removes the report made at kStart+3600.
  m_now += 7 * 24 * 3600 - 3600;
  EXPECT_EQ(TopJson()[0]["count"], 1) << "the first report is seven days old";
  m_now += 3600;
  EXPECT_EQ(TopJson().size(), 0u);
}

// Another writer holds the database past the store's busy timeout, so the report's
// transaction cannot begin: the client must hear that it was not stored.
TEST_F(OwnServerTest, ReportWhoseTransactionFailsIsAnswered503AndNotListed) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(m_dir.File("reports.db").c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock. It is released only after the answer has come back, so
  // the 503 was given while the lock was held.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto held = Get(kReport);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->status, 503);
  EXPECT_EQ(held->body, "not stored, try again later\n");
  EXPECT_EQ(TopJson().size(), 0u);
  // Read after the rollback: no row from the failed transaction reached the file.
  EXPECT_EQ(StoredReports(), 0);

  // Once the lock is gone the same report counts: nothing of the failed one was kept.
  EXPECT_EQ(Get(kReport)->body, "OK\n");
  EXPECT_EQ(StoredReports(), 1);
}

TEST_F(OwnServerTest, HeadOfAReportStoresNothing) {
  const auto head = Client().Head(kReport);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 405);
  // A HEAD is refused with Allow: GET, so it can neither store a report nor start the hour of the
  // repeat rule.
  EXPECT_EQ(head->get_header_value("Allow"), "GET");
  EXPECT_EQ(StoredReports(), 0);
  EXPECT_EQ(Get(kReport)->body, "OK\n") << "the report was not counted by the HEAD";
}

TEST_F(OwnServerTest, TheListIsComputedAtMostOnceEveryFewSeconds) {
  // This first request computes the empty list at kStart, and the server keeps it.
  EXPECT_EQ(TopJson().size(), 0u);
  ASSERT_EQ(Get(kReport)->body, "OK\n");
  // At kStart + kTopRefreshSeconds - 1 the kept list is still used, so the new report is not
  // listed yet. One second later it is old enough to be computed again.
  m_now += own_server::kTopRefreshSeconds - 1;
  EXPECT_EQ(TopJson().size(), 0u) << "the list of a moment ago";
  m_now += 1;
  const nlohmann::json top = TopJson();
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0]["count"], 1);
}

TEST_F(OwnServerTest, AMegabyteHeadOrAHundredMegabyteBodyIsRefusedAndStoresNothing) {
  {
    RawConnection c(m_nPort);
    // About 1000 header lines of about 1012 bytes each, roughly a megabyte. The server may answer
    // and close early, so sending stops at the first failed Send.
    bool sending = c.Send(std::string("GET ") + kReport + " HTTP/1.1\r\nHost: x\r\n");
    const std::string line = "X-Filler: " + std::string(1000, 'a') + "\r\n";
    for (int i = 0; i < 1000 && sending; ++i) sending = c.Send(line);
    if (sending) c.Send("\r\n");
    const std::string answer = c.ReadAll(2.0);
    EXPECT_EQ(StatusOf(answer), 431) << answer.substr(0, 200);
  }
  {
    // Refused on its head: the body is never sent.
    RawConnection c(m_nPort);
    ASSERT_TRUE(c.Send(std::string("GET ") + kReport + " HTTP/1.1\r\nHost: x\r\nContent-Length: 104857600\r\n\r\n"));
    const std::string answer = c.ReadAll(2.0);
    EXPECT_EQ(StatusOf(answer), 413) << answer;
  }
  EXPECT_EQ(StoredReports(), 0);
}

TEST_F(OwnServerTest, EncodedNulAndLineBreaksInAnyFieldAreRefusedAndBreakNoLogLine) {
  const std::string report[][2] = {{"title", "t"}, {"asin", "B0CV010008"}, {"artist", "a"}, {"preview", "1"}};
  const std::string buy[][2] = {{"album", "t"}, {"asin", "B0CV010008"}, {"artist", "a"}};
  std::vector<std::string> targets;
  // Five sequences times seven fields give 35 targets. Each appends its sequence to the value of
  // one field, for example title=t%0A&asin=....
  for (const char* odd : {"%00", "%0D%0A", "%0A", "%0D", "%0D%0ALocation:%20http://evil.example/"}) {
    for (size_t field = 0; field < std::size(report); ++field) {
      std::string target = "/own/top20_add.php?";
      for (size_t i = 0; i < std::size(report); ++i) {
        target += (i ? "&" : "") + report[i][0] + "=" + report[i][1] + (i == field ? odd : "");
      }
      targets.push_back(target);
    }
    for (size_t field = 0; field < std::size(buy); ++field) {
      std::string target = "/own/buy_music.php?";
      for (size_t i = 0; i < std::size(buy); ++i) target += (i ? "&" : "") + buy[i][0] + "=" + buy[i][1] + (i == field ? odd : "");
      targets.push_back(target);
    }
  }
  for (const std::string& target : targets) {
    const auto got = Get(target);
    ASSERT_TRUE(got) << target;
    EXPECT_EQ(got->status, 400) << target;
    // No Location header proves that an encoded line break never became a header of the answer.
    EXPECT_FALSE(got->has_header("Location")) << target;
  }
  EXPECT_EQ(StoredReports(), 0);
  // One line each, after the fixture's first request.
  const std::string log = LogWith(targets.size() + 1);
  // Exactly one line per request proves that no decoded line break split a log line.
  EXPECT_EQ(static_cast<size_t>(std::count(log.begin(), log.end(), '\n')), targets.size() + 1) << log;
  EXPECT_EQ(log.find('\r'), std::string::npos);
  EXPECT_EQ(log.find('\0'), std::string::npos);
}

TEST_F(OwnServerTest, TwentyThousandReportsFromOneAddressCountOnceWhileOthersAreServed) {
  constexpr int kReports = 20000;
  std::atomic<int> next{0}, acknowledged{0};
  std::vector<std::thread> flood;
  for (int t = 0; t < 8; ++t) {
    flood.emplace_back([&] {
      httplib::Client c = Client();
      c.set_keep_alive(true);
      // The eight threads share one counter, so 20000 requests are sent in total, however the
      // threads interleave.
      while (next++ < kReports) {
        const auto got = c.Get(kReport);
        // Counts every 200. A repeat is answered 200 without "OK\n", so all 20000 count while only
        // one is stored.
        acknowledged += got && got->status == 200;
      }
    });
  }
  // Another address asks while the flood lasts (at most 600 times): answered within a second.
  int asked = 0, answered = 0;
  for (; next < kReports && asked < 600; ++asked) {
    // A second loopback address connects every 50 ms, for at most about 30 seconds. Each request
    // must be answered within a second while the flood goes on.
    RawConnection other(m_nPort, "127.0.0.2");
    if (other.Send("GET /own/misc/version2 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")) {
      answered += StatusOf(other.ReadAll(1.0)) == 200;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  for (std::thread& t : flood) t.join();
  EXPECT_EQ(acknowledged, kReports);
  // The flood must last past the first check, or nothing was measured.
  EXPECT_GT(asked, 0);
  EXPECT_EQ(answered, asked);
  EXPECT_EQ(StoredReports(), 1);
  EXPECT_EQ(TopJson()[0]["count"], 1);
}

// Sets or clears a file's immutable flag; false where the file system or the user cannot.
bool SetImmutable(const std::string& path, bool on) {
  const int fd = open(path.c_str(), O_RDONLY);
  int flags = 0;
  bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  // Only the immutable bit changes, and the file's other flags are written back as they were read.
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  if (fd >= 0) close(fd);
  return done;
}

TEST_F(OwnServerTest, ADatabaseMadeReadOnlyRefusesReportsKeepsThePagesAndRecovers) {
  ASSERT_EQ(Get(kReport)->body, "OK\n");
  const std::string database = m_dir.File("reports.db");
  if (!SetImmutable(database, true)) GTEST_SKIP() << "the file system or the user cannot make a file read-only for root";
  // Asserted rather than skipped: after the first report the write-ahead log file must exist, and
  // it must be frozen too, or writes could still go to it.
  ASSERT_TRUE(SetImmutable(database + "-wal", true));
  // An hour later the repeat rule no longer applies, so only the frozen file can refuse this
  // report.
  m_now += 3600;
  const auto refused = Get(kReport);
  const auto page = Get("/own/top20.php");
  // The flags are cleared before the assertions, so a failed assertion cannot leave files that the
  // temporary folder cannot remove.
  SetImmutable(database + "-wal", false);
  SetImmutable(database, false);
  ASSERT_TRUE(refused && page);
  EXPECT_EQ(refused->status, 503);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find(">abbey road</a></td><td>the beatles</td><td>1</td>"), std::string::npos);

  // The refused report left no record for the repeat rule, so it is accepted now.
  EXPECT_EQ(Get(kReport)->body, "OK\n") << "stored again once the file is writable";
  m_now += own_server::kTopRefreshSeconds;
  EXPECT_EQ(TopJson()[0]["count"], 2);
  const std::string log = LogWith(5);
  EXPECT_NE(log.find(" - reports are not stored: "), std::string::npos) << log;
  EXPECT_NE(log.find(" - reports are stored again\n"), std::string::npos) << log;
}

TEST_F(OwnServerTest, ADatabaseDeletedWhileServingRefusesReportsUntilAFileIsBack) {
  ASSERT_EQ(Get(kReport)->body, "OK\n");
  const std::string database = m_dir.File("reports.db");
  // Removes the database together with its -wal and -shm files while the server still has the
  // database open.
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((database + suffix).c_str());
  m_now += 3600;
  const auto refused = Get(kReport);
  ASSERT_TRUE(refused);
  // On Linux, writes through a file that is still open succeed after it is unlinked, so accepting
  // the report would keep it nowhere that can be found again.
  EXPECT_EQ(refused->status, 503) << "acknowledged into a file that no longer exists";
  EXPECT_EQ(Get("/own/top20.php")->status, 200);
  // -1 means there is no file at the path: the server did not create one.
  EXPECT_EQ(StoredReports(), -1) << "no file was made behind the operator's back";

  // A file put back at the path (here a fresh one) is where reports go from then on.
  std::string error;
  // Opening creates a fresh database at the path. The returned store is dropped at once, but the
  // file stays.
  ASSERT_TRUE(own_server::Store::Open(database, error)) << error;
  EXPECT_EQ(Get(kReport)->body, "OK\n");
  EXPECT_EQ(StoredReports(), 1);
  m_now += own_server::kTopRefreshSeconds;
  // Count 1: only the report in the new file counts, and the report stored before the deletion is
  // gone.
  EXPECT_EQ(TopJson()[0]["count"], 1);
  const std::string log = LogWith(4);
  EXPECT_NE(log.find(" - reports are not stored: the database file " + database + " is missing\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find(" - reports are stored again\n"), std::string::npos) << log;
}

TEST_F(OwnServerTest, BuyLinkRedirectsToTheStoresProductPageOnly) {
  const auto got = Get("/own/buy_music.php?album=abbey%20road&asin=B00000XYZ0&artist=the%20beatles");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 302);
  EXPECT_EQ(got->get_header_value("Location"), "http://store.example/exec/obidos/ASIN/B00000XYZ0/tag-20");
  // An ASIN the catalogue gateway made names no product: the store's search for the album
  // (the client shows the address decoded).
  const auto made = Get("/own/buy_music.php?album=Bj%F6rk%20%26%20Co&asin=M2NT87BH23&artist=the%20beatles");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->status, 302);
  // The search keyword is the artist and then the album, with the album's %F6 turned into UTF-8.
  EXPECT_EQ(made->get_header_value("Location"),
            "http://store.example/exec/obidos/external-search?mode=music&keyword=the beatles Bj\xC3\xB6rk & Co&tag=tag-20");
  // Refused: an ASIN that is an address, an extra parameter, an encoded line break after the ASIN,
  // a missing ASIN, and no query at all.
  for (const char* target : {"/own/buy_music.php?album=x&asin=http%3A%2F%2Fevil.example%2F&artist=y",
                             "/own/buy_music.php?asin=B00000XYZ0&next=http%3A%2F%2Fevil.example%2F",
                             "/own/buy_music.php?asin=B00000XYZ0%0D%0ALocation:%20http://evil.example/",
                             "/own/buy_music.php?album=x&artist=y", "/own/buy_music.php"}) {
    const auto bad = Get(target);
    ASSERT_TRUE(bad) << target;
    EXPECT_EQ(bad->status, 400) << target;
    EXPECT_FALSE(bad->has_header("Location")) << target;
  }
}

TEST_F(OwnServerTest, HostileReportsAreRefusedAndChangeNothing) {
  const std::string tail = "&artist=x&preview=1";
  // In order: a title one byte over kMaxTextBytes, a 3000-byte artist, quote and SQL text as the
  // ASIN, a lower-case ASIN, a preview other than 0 or 1, a bad percent escape, an encoded line
  // break, a repeated title, an unknown parameter, and no parameters.
  const std::string targets[] = {
      "/own/top20_add.php?title=" + std::string(own_server::kMaxTextBytes + 1, 'a') + "&asin=B0CV010008" + tail,
      "/own/top20_add.php?title=t&asin=B0CV010008&artist=" + std::string(3000, 'b') + "&preview=1",
      "/own/top20_add.php?title=t&asin=B0CV01000'" + tail,
      "/own/top20_add.php?title=t&asin=%27%3B%20DROP%20TABLE%20reports%3B%20--" + tail,
      "/own/top20_add.php?title=t&asin=b0cv010008" + tail,
      "/own/top20_add.php?title=t&asin=B0CV010008&artist=x&preview=2",
      "/own/top20_add.php?title=t&asin=B0CV010008&artist=x&preview=1%20OR%201=1",
      "/own/top20_add.php?title=%ZZ&asin=B0CV010008" + tail,
      "/own/top20_add.php?title=a%0D%0Ab&asin=B0CV010008" + tail,
      "/own/top20_add.php?title=t&title=u&asin=B0CV010008" + tail,
      "/own/top20_add.php?title=t&asin=B0CV010008" + tail + "&admin=1",
      "/own/top20_add.php",
  };
  for (const std::string& target : targets) {
    const auto got = Get(target);
    ASSERT_TRUE(got) << target;
    EXPECT_EQ(got->status, 400) << target;
    EXPECT_EQ(got->get_header_value("Content-Type"), "text/plain; charset=utf-8");
  }
  // Longer than any request line the server reads.
  const auto huge = Get("/own/top20_add.php?title=" + std::string(20000, 'a') + "&asin=B0CV010008" + tail);
  EXPECT_TRUE(!huge || huge->status >= 400);
  // A POST of a valid report must also be refused.
  const auto post = Client().Post("/own/top20_add.php?title=t&asin=B0CV010008" + tail, "x", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_GE(post->status, 400);

  EXPECT_EQ(TopJson().size(), 0u);
  EXPECT_EQ(StoredReports(), 0);
}

TEST_F(OwnServerTest, ScriptAndSqlTitlesAreStoredAndShownAsText) {
  const std::string script = "<script>document.title='owned'</script>";
  const std::string sql = "'); DROP TABLE reports; --";
  // Distinct ASINs, so all three reports count despite the repeat rule.
  ASSERT_EQ(Get("/own/top20_add.php?title=%3Cscript%3Edocument.title%3D%27owned%27%3C%2Fscript%3E&asin=B0CV000001"
                "&artist=%22%3E%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E&preview=1")->body,
            "OK\n");
  ASSERT_EQ(Get("/own/top20_add.php?title=%27)%3B%20DROP%20TABLE%20reports%3B%20--&asin=B0CV000002&artist=a&preview=0")->body,
            "OK\n");
  // Accepted after the SQL title was stored, so the reports table still exists.
  ASSERT_EQ(Get(kReport)->body, "OK\n") << "the table is still there";
  EXPECT_EQ(StoredReports(), 3);

  const nlohmann::json top = TopJson();
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[1]["title"], sql);
  EXPECT_EQ(top[2]["title"], script);
  EXPECT_EQ(top[2]["artist"], "\"><img src=x onerror=alert(1)>");

  const std::string page = Get("/own/top20.php")->body;
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<img src=x"), std::string::npos);
  // Text is escaped with &lt;, &gt;, &#39; and &quot;, which is why no raw "<script" or "<img
  // src=x" appears in the page.
  EXPECT_NE(page.find("&lt;script&gt;document.title=&#39;owned&#39;&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
  EXPECT_NE(page.find("&#39;); DROP TABLE reports; --"), std::string::npos);
}

TEST_F(OwnServerTest, OnlyTheExactPathsBelowTheBaseAnswer) {
  // The "../" target ends in version2x, so it is a 404 whether or not the server folds dot
  // segments.
  for (const char* target : {"/misc/version2", "/own/misc/version2x", "/own/misc/version2/", "/own/downloadXphp",
                             "/own/download.php.bak", "/own/top20.phpx", "/own/../own/misc/version2x", "/other/"}) {
    const auto got = Get(target);
    ASSERT_TRUE(got) << target;
    EXPECT_EQ(got->status, 404) << target;
  }
}

TEST_F(OwnServerTest, AcceptedConnectionsSendWithoutDelay) {
  httplib::Client c = Client();
  c.set_keep_alive(true);
  ASSERT_TRUE(c.Get("/own/misc/version2"));
  ASSERT_TRUE(c.Get("/own/top20.json"));
  // Earlier connections of the fixture may not have been closed on the server's side yet.
  const std::vector<bool> noDelay = testing_support::NoDelayOfAcceptedConnections(m_nPort);
  ASSERT_FALSE(noDelay.empty()) << "the kept-alive connection";
  // Each accepted connection still open must have TCP_NODELAY set.
  for (const bool on : noDelay) EXPECT_TRUE(on);
}

TEST_F(OwnServerTest, ListeningSocketQueuesACrowdOfConnections) {
  if (std::system("command -v ss >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ss (Debian package iproute2)";
  // For a listening socket ss shows the backlog as its send queue.
  const std::string command = "ss -Hltn 'sport = :" + std::to_string(m_nPort) + "'";
  std::string line;
  if (std::FILE* out = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out)) line += buffer;
    pclose(out);
  }
  std::istringstream fields(line);
  std::string state, received, backlog;
  fields >> state >> received >> backlog;
  EXPECT_EQ(state, "LISTEN") << line;
  EXPECT_EQ(backlog, "512") << line;
}

TEST_F(OwnServerTest, AccessLogHasALinePerRequestWithOddBytesEscaped) {
  ASSERT_TRUE(Get("/own/misc/version2"));
  ASSERT_TRUE(Get("/own/buy_music.php?asin=B00000XYZ0"));
  // The escape and DEL bytes are logged as %1B and %7F, while printable bytes such as "[" are
  // logged as they are.
  ASSERT_TRUE(Get("/own/x?\x1b[31mred\x7f"));
  // The line is written once the answer has gone out.
  std::string log;
  for (int i = 0; i < 200; ++i) {
    log = testing_support::ReadFileBytes(m_config.accessLog);
    // Four lines: the fixture's first request and the three above.
    if (std::count(log.begin(), log.end(), '\n') >= 4) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The clock was not moved, so the first logged request carries kStart's time in UTC.
  EXPECT_NE(log.find("2027-01-15T08:00:00Z GET /own/misc/version2 200\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" GET /own/buy_music.php?asin=B00000XYZ0 302\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" GET /own/x?%1B[31mred%7F 404\n"), std::string::npos) << log;
}

TEST_F(OwnServerTest, BusyPortIsRefused) {
  own_server::Config second = m_config;
  second.port = m_nPort;
  // Built with the same store and never started listening, so there is nothing to stop.
  own_server::OwnServer other(second, *m_store);
  EXPECT_EQ(other.Bind(), -1);
}

}  // namespace
