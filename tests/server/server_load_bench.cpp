// own_server_load: a bounded load run against corvantis-server on loopback (a benchmark,
// not a test). Starts the program on a fresh database in a temporary folder, sends the
// reports from kept-alive connections, and prints reports per second and the latencies;
// then the time of the top-20 list over all those reports (each names its own album, the
// most work the list's query can have for that many reports). STORED reports more, each of
// its own album too, spread over the last six days, are written straight into the database
// before the server starts, so the list can be timed over a million reports.
//   own_server_load [REPORTS [THREADS [STORED]]]   defaults: 20000 reports from 8 threads, 0
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "server.h"
#include "store.h"
#include "tests/server/load_client.h"
#include "tests/server/server_process.h"

namespace {

// Writes `count` reports, in transactions of 10,000.
bool Fill(own_server::Store& store, int count) {
  const int64_t now = own_server::SystemSeconds();
  std::vector<own_server::Submission> batch;
  std::vector<bool> counted;
  for (int n = 0; n < count;) {
    batch.clear();
    for (; n < count && batch.size() < 10000; ++n) {
      const std::string asin = "S" + server_testing::LoadAsin(n).substr(1);
      batch.push_back({{asin, "stored album " + std::to_string(n), "stored artist", n % 2 == 0},
                       "10.0." + std::to_string(n / 65536 % 256) + "." + std::to_string(n % 256),
                       now - 60 - n % (6 * 24 * 3600)});
    }
    if (!store.Add(batch, counted)) return false;
  }
  return true;
}

// The stored reports of the run; false on a failure. The repeat rule's hour has passed for
// all of them, as in a server that has been running: their rows of the rule are gone, or
// the first report of the run would remove them all at once.
bool Prefill(const std::string& database, int count) {
  std::string error;
  {
    const std::unique_ptr<own_server::Store> store = own_server::Store::Open(database, error);
    if (!store || !Fill(*store, count)) return false;
  }
  sqlite3* db = nullptr;
  const bool cleared = sqlite3_open(database.c_str(), &db) == SQLITE_OK &&
                       sqlite3_exec(db, "DELETE FROM recent", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return cleared;
}

}  // namespace

int main(int argc, char** argv) {
  const int reports = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int threads = argc > 2 ? std::atoi(argv[2]) : 8;
  const int stored = argc > 3 ? std::atoi(argv[3]) : 0;
  if (reports < 1 || threads < 1 || stored < 0) {
    std::fprintf(stderr, "usage: own_server_load [REPORTS [THREADS [STORED]]]\n");
    return 2;
  }
  char folder[] = "/tmp/own-server-load-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  if (stored > 0 && !Prefill(std::string(folder) + "/reports.db", stored)) {
    std::fprintf(stderr, "cannot write the stored reports\n");
    return 1;
  }
  server_testing::LoadResult load;
  std::vector<double> lists;
  {
    server_testing::ServerProcess server(OWN_SERVER_EXE, folder, {"--database", std::string(folder) + "/reports.db"});
    if (server.Port() <= 0) {
      std::fprintf(stderr, "corvantis-server did not start\n");
      return 1;
    }
    load = server_testing::RunLoad(server.Port(), "/", reports, threads);
    httplib::Client client("127.0.0.1", server.Port());
    client.set_keep_alive(true);
    for (int i = 0; i < 20; ++i) {
      const auto start = std::chrono::steady_clock::now();
      if (!client.Get("/top20.json")) break;
      lists.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  std::filesystem::remove_all(folder);

  std::vector<double>& l = load.latencies;
  std::sort(l.begin(), l.end());
  const auto at = [&l](double q) { return l.empty() ? 0.0 : l[std::min(l.size() - 1, static_cast<size_t>(q * l.size()))]; };
  std::printf("%zu reports acknowledged (%d failed) from %d threads in %.2f s: %.0f reports/s\n", l.size(), load.failed,
              threads, load.seconds, l.size() / load.seconds);
  std::printf("latency ms: p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", at(0.50), at(0.90), at(0.99), l.empty() ? 0.0 : l.back());
  if (!lists.empty()) {
    // The first request computes the list; the others within a few seconds are given it.
    const double first = lists.front();
    std::sort(lists.begin(), lists.end());
    std::printf("top-20 list over %d reports: first %.1f ms, median %.2f ms, max %.1f ms of %zu\n", reports + stored,
                first, lists[lists.size() / 2], lists.back(), lists.size());
  }
  return load.failed == 0 ? 0 : 1;
}
