// The real program: killed in the middle of a load run it keeps every report it
// acknowledged, and a browser shows its top-20 page with hostile titles as text.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

#include "tests/server/load_client.h"
#include "tests/server/raw_client.h"
#include "tests/server/server_process.h"
#include "tests/support/test_support.h"

namespace {

using server_testing::ServerProcess;

// Each row of a query's first column, as text; empty when the database cannot be read.
std::vector<std::string> Column(const std::string& database, const char* sql) {
  // Opened without SQLITE_OPEN_CREATE, so a missing file gives no rows instead of a new database.
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW) rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return rows;
}

TEST(ServerProcessTest, KilledDuringALoadRunItKeepsEveryAcknowledgedReport) {
  testing_support::TempDir dir;
  const std::string database = dir.File("reports.db");
  std::vector<std::string> acknowledged;
  {
    ServerProcess server(OWN_SERVER_EXE, dir.path().string(), {"--database", database, "--base-path", "/own/"});
    ASSERT_GT(server.Port(), 0);
    std::atomic<int> progress{0};
    server_testing::LoadResult load;
    std::thread run([&] { load = server_testing::RunLoad(server.Port(), "/own/", 20000, 8, &progress); });
    while (progress < 3000 && run.joinable()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // SIGKILL gives the server no chance to flush, so only what it had committed survives.
    const int status = server.Signal(SIGKILL);
    run.join();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_GE(load.acknowledged.size(), 3000u);
    EXPECT_LT(load.acknowledged.size(), 20000u) << "the kill came after the run";
    // Requests still in flight at the kill fail, which shows that the kill came in the middle of
    // the run.
    EXPECT_GT(load.failed, 0);
    acknowledged = load.acknowledged;
  }

  // The file must still pass SQLite's integrity check after the kill.
  EXPECT_EQ(Column(database, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  const std::vector<std::string> stored = Column(database, "SELECT asin FROM reports");
  const std::set<std::string> storedSet(stored.begin(), stored.end());
  EXPECT_EQ(storedSet.size(), stored.size()) << "every report of the run names its own album";
  size_t lost = 0;
  // Every ASIN that was acknowledged before the kill must be in the file.
  for (const std::string& asin : acknowledged) lost += storedSet.count(asin) == 0;
  EXPECT_EQ(lost, 0u) << "of " << acknowledged.size() << " acknowledged, " << stored.size() << " stored";

  // The program opens the database again and goes on.
  ServerProcess again(OWN_SERVER_EXE, dir.path().string(), {"--database", database, "--base-path", "/own/"});
  ASSERT_GT(again.Port(), 0);
  httplib::Client client("127.0.0.1", again.Port());
  const auto report = client.Get("/own/top20_add.php?title=after&asin=B0CV010008&artist=x&preview=0");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->body, "OK\n");
  // The restarted server added its row to the rows that survived, so the file is still in use.
  EXPECT_EQ(Column(database, "SELECT COUNT(*) FROM reports"), std::vector<std::string>{std::to_string(stored.size() + 1)});
}

TEST(ServerProcessTest, TheDeadlineAndTheCapPerAddressAreSettings) {
  testing_support::TempDir dir;
  ServerProcess server(OWN_SERVER_EXE, dir.path().string(),
                       {"--database", dir.File("reports.db"), "--request-deadline", "1", "--connections-per-address", "1"});
  ASSERT_GT(server.Port(), 0);
  server_testing::RawConnection held(server.Port(), "127.0.0.7");
  // The request line has no blank line after it, so the request stays open and holds the only
  // connection allowed for 127.0.0.7.
  ASSERT_TRUE(held.Send("GET /misc/version2 HTTP/1.1\r\n"));
  server_testing::RawConnection second(server.Port(), "127.0.0.7");
  // A second connection from the same address is refused with 429 before it sends anything.
  EXPECT_EQ(server_testing::StatusOf(second.ReadAll(2.0)), 429);
  const std::string late = held.ReadAll(3.0);
  // The held request gets 408 once the one-second deadline passes, well within the three seconds
  // of waiting.
  EXPECT_EQ(server_testing::StatusOf(late), 408) << late;
}

// What the browser made of the page after running it, or "" without a browser.
std::string RenderedDom(const std::string& url, const testing_support::TempDir& dir) {
  // Uses a throwaway profile in the temporary folder and is stopped after 120 seconds. --dump-dom
  // prints the page's document after its scripts have run.
  const std::string command = "timeout 120 chromium --headless --no-sandbox --disable-gpu --no-first-run "
                              "--user-data-dir=" + dir.File("profile") + " --dump-dom '" + url + "' 2>/dev/null";
  std::string dom;
  if (std::FILE* out = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) dom.append(buffer, n);
    pclose(out);
  }
  return dom;
}

TEST(ServerProcessTest, BrowserShowsHostileTitlesOfTheTopPageAsText) {
  if (std::system("command -v chromium >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "chromium is not installed (Debian package chromium): the page is not rendered";
  }
  testing_support::TempDir dir;
  ServerProcess server(OWN_SERVER_EXE, dir.path().string(), {"--database", dir.File("reports.db")});
  ASSERT_GT(server.Port(), 0);
  httplib::Client client("127.0.0.1", server.Port());
  client.set_url_encode(false);
  // <script>document.title='owned'</script> and "><b>bold</b>
  const auto report = client.Get(
      "/top20_add.php?title=%3Cscript%3Edocument.title%3D%27owned%27%3C%2Fscript%3E&asin=B0CV010008"
      "&artist=%22%3E%3Cb%3Ebold%3C%2Fb%3E&preview=0");
  ASSERT_TRUE(report);
  ASSERT_EQ(report->body, "OK\n");

  const std::string dom = RenderedDom("http://127.0.0.1:" + std::to_string(server.Port()) + "/top20.php", dir);
  ASSERT_NE(dom, "") << "chromium rendered nothing";
  // The script would have set the title to its own text, so finding "Top 20" shows that it did not
  // run.
  EXPECT_NE(dom.find("<title>Top 20</title>"), std::string::npos) << "the script did not run: " << dom;
  // The browser writes the apostrophe back as a plain character, unlike the server's &#39;, so the
  // expected text differs from the raw page.
  EXPECT_NE(dom.find("&lt;script&gt;document.title='owned'&lt;/script&gt;"), std::string::npos) << dom;
  EXPECT_NE(dom.find("\"&gt;&lt;b&gt;bold&lt;/b&gt;"), std::string::npos) << dom;
  EXPECT_EQ(dom.find("<script"), std::string::npos) << dom;
  EXPECT_EQ(dom.find("<b>"), std::string::npos) << dom;
}

}  // namespace
