// A long test (30 seconds, label "long"): the real program under 40 clients that send a
// request's head one line every 3 seconds, each from its own loopback address and
// connecting again whenever the server closes it, while a normal client asks once a second.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/raw_client.h"
#include "tests/server/server_process.h"
#include "tests/support/test_support.h"

namespace {

using server_testing::RawConnection;
using Clock = std::chrono::steady_clock;

TEST(SlowClientsTest, FortySlowClientsLeaveEveryNormalRequestAnsweredWithinASecondFor30Seconds) {
  testing_support::TempDir dir;
  server_testing::ServerProcess server(OWN_SERVER_EXE, dir.path().string(), {"--database", dir.File("reports.db")});
  ASSERT_GT(server.Port(), 0);
  const int port = server.Port();

  std::atomic<bool> done{false};
  std::atomic<int> slowConnections{0};
  std::vector<std::thread> slow;
  for (int i = 0; i < 40; ++i) {
    slow.emplace_back([&, i] {
      const std::string from = "127.0.1." + std::to_string(10 + i);
      while (!done) {
        RawConnection c(port, from);
        if (!c.Open() || !c.Send("GET /misc/version2 HTTP/1.1\r\n")) {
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

  int answered = 0;
  const auto start = Clock::now();
  for (int second = 1; second <= 30; ++second) {
    std::this_thread::sleep_until(start + std::chrono::seconds(second));
    RawConnection normal(port, "127.0.0.2");
    // Answered within one second or counted as not answered.
    if (normal.Send("GET /misc/version2 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")) {
      const std::string answer = normal.ReadAll(1.0);
      answered += server_testing::StatusOf(answer) == 200 && answer.size() > 4 &&
                  answer.compare(answer.size() - 4, 4, "2.0m") == 0;
    }
  }
  done = true;
  for (std::thread& t : slow) t.join();

  EXPECT_EQ(answered, 30);
  EXPECT_GE(slowConnections.load(), 40) << "the slow clients were connected";
}

}  // namespace
