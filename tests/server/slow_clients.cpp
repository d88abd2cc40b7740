#include "tests/server/slow_clients.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/server/raw_client.h"

namespace server_testing {

SlowClientRun RunSlowClients(int port, const std::string& requestLine, const std::string& request,
                             const std::function<bool(const std::string& answer)>& answeredWell, int seconds) {
  using Clock = std::chrono::steady_clock;
  std::atomic<bool> done{false};
  std::atomic<int> slowConnections{0};
  std::vector<std::thread> slow;
  for (int i = 0; i < 40; ++i) {
    slow.emplace_back([&, i] {
      const std::string from = "127.0.1." + std::to_string(10 + i);
      while (!done) {
        RawConnection c(port, from);
        if (!c.Open() || !c.Send(requestLine)) {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          continue;
        }
        ++slowConnections;
        // One header line every 3 seconds until the server closes the connection.
        while (!done && !c.ClosedWithin(3.0) && c.Send("X-Slow: " + std::to_string(i) + "\r\n")) {
        }
      }
    });
  }

  SlowClientRun run;
  const auto start = Clock::now();
  for (int second = 1; second <= seconds; ++second) {
    std::this_thread::sleep_until(start + std::chrono::seconds(second));
    RawConnection normal(port, "127.0.0.2");
    ++run.asked;
    // Answered within one second or counted as not answered.
    if (normal.Send(request)) run.answered += answeredWell(normal.ReadAll(1.0));
  }
  done = true;
  for (std::thread& t : slow) t.join();
  run.slowConnections = slowConnections;
  return run;
}

}  // namespace server_testing
