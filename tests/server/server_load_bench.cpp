// own_server_load: a bounded load run against corvantis-server on loopback (a benchmark,
// not a test). Starts the program on a fresh database in a temporary folder, sends the
// reports from kept-alive connections, and prints reports per second and the latencies;
// then the time of the top-20 list over all those reports (each names its own album, the
// most work the list's query can have for that many reports).
//   own_server_load [REPORTS [THREADS]]      defaults: 20000 reports from 8 threads
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/server/load_client.h"
#include "tests/server/server_process.h"

int main(int argc, char** argv) {
  const int reports = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int threads = argc > 2 ? std::atoi(argv[2]) : 8;
  if (reports < 1 || threads < 1) {
    std::fprintf(stderr, "usage: own_server_load [REPORTS [THREADS]]\n");
    return 2;
  }
  char folder[] = "/tmp/own-server-load-XXXXXX";
  if (!mkdtemp(folder)) return 1;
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
  std::sort(lists.begin(), lists.end());
  if (!lists.empty()) std::printf("top-20 list over them: median %.1f ms of %zu\n", lists[lists.size() / 2], lists.size());
  return load.failed == 0 ? 0 : 1;
}
