/*
 * Sends `total` play reports as GET requests from `threads` worker threads, each with its own
 * kept-alive client, taking report numbers from one shared atomic counter so that each number is
 * taken by one worker only. Each worker gathers its answers in a local LoadResult and merges them
 * into the shared result under a mutex when it stops. The run time is measured from before the
 * workers start until all of them have been joined.
 */
#include "tests/server/load_client.h"

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace server_testing {

// Pads the decimal number with zeros to nine digits after "L": n = 42 gives "L000000042". A number
// of nine or more digits is not padded, so 1234567890 gives "L1234567890".
std::string LoadAsin(int n) {
  const std::string digits = std::to_string(n);
  return "L" + std::string(digits.size() < 9 ? 9 - digits.size() : 0, '0') + digits;
}

LoadResult RunLoad(int port, const std::string& basePath, int total, int threads, std::atomic<int>* progress) {
  using Clock = std::chrono::steady_clock;
  LoadResult result;
  std::mutex mutex;
  std::atomic<int> next{0};
  const Clock::time_point start = Clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_read_timeout(10);
      LoadResult mine;
      // The atomic post-increment hands each worker a distinct n, and a worker stops once the
      // counter reaches `total`; a number taken just before a failure is never sent.
      for (int n; (n = next++) < total;) {
        const std::string asin = LoadAsin(n);
        const std::string target = basePath + "top20_add.php?title=load%20album%20" + std::to_string(n) + "&asin=" + asin +
                                   "&artist=load%20artist&preview=" + std::to_string(n % 2);
        const Clock::time_point sent = Clock::now();
        const auto answer = client.Get(target);
        // Any missing answer, other status or other body counts as one failure and ends this
        // worker only; the other workers keep taking numbers.
        if (!answer || answer->status != 200 || answer->body != "OK\n") {
          ++mine.failed;
          break;
        }
        // Latency is recorded only for acknowledged reports, so failed requests never enter the
        // figures.
        mine.latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        mine.acknowledged.push_back(asin);
        if (progress) ++*progress;
      }
      // One merge per worker keeps the lock out of the request loop; the merged lists are
      // therefore grouped by worker, not ordered by report number.
      std::lock_guard<std::mutex> lock(mutex);
      result.acknowledged.insert(result.acknowledged.end(), mine.acknowledged.begin(), mine.acknowledged.end());
      result.latencies.insert(result.latencies.end(), mine.latencies.begin(), mine.latencies.end());
      result.failed += mine.failed;
    });
  }
  for (std::thread& w : workers) w.join();
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return result;
}

}  // namespace server_testing
