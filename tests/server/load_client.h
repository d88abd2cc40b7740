#pragma once
// A crowd of programs reporting what they play: each report names an album of its own, so
// every acknowledged report must be found in the database afterwards.
#include <atomic>
#include <string>
#include <vector>

namespace server_testing {

struct LoadResult {
  std::vector<std::string> acknowledged;  // album numbers of the reports answered "OK"
  std::vector<double> latencies;          // milliseconds, of the acknowledged reports
  int failed = 0;                         // requests without that answer
  double seconds = 0;                     // the whole run
};

// The album number of the n-th report.
std::string LoadAsin(int n);

// Sends `total` reports to the server's base path from `threads` kept-alive connections.
// A connection that fails stops its thread (the server is gone). `progress` counts the
// acknowledged reports as they come.
LoadResult RunLoad(int port, const std::string& basePath, int total, int threads, std::atomic<int>* progress = nullptr);

}  // namespace server_testing
