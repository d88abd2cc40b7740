// own_server_load: a bounded load run against corvantis-server on loopback (a benchmark,
// not a test). Starts the program on a fresh database in a temporary folder, sends the
// reports from kept-alive connections, and prints reports per second and the latencies.
//   own_server_load [REPORTS [THREADS]]      defaults: 20000 reports from 8 threads
#include <algorithm>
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
  {
    server_testing::ServerProcess server(OWN_SERVER_EXE, folder, {"--database", std::string(folder) + "/reports.db"});
    if (server.Port() <= 0) {
      std::fprintf(stderr, "corvantis-server did not start\n");
      return 1;
    }
    load = server_testing::RunLoad(server.Port(), "/", reports, threads);
  }
  std::filesystem::remove_all(folder);

  std::vector<double>& l = load.latencies;
  std::sort(l.begin(), l.end());
  const auto at = [&l](double q) { return l.empty() ? 0.0 : l[std::min(l.size() - 1, static_cast<size_t>(q * l.size()))]; };
  std::printf("%zu reports acknowledged (%d failed) from %d threads in %.2f s: %.0f reports/s\n", l.size(), load.failed,
              threads, load.seconds, l.size() / load.seconds);
  std::printf("latency ms: p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", at(0.50), at(0.90), at(0.99), l.empty() ? 0.0 : l.back());
  return load.failed == 0 ? 0 : 1;
}
