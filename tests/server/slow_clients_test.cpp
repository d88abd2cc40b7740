// A long test (30 seconds, label "long"): the real program under the slow-client run
// (slow_clients.h) while a normal client asks once a second.
#include <gtest/gtest.h>

#include <string>

#include "tests/server/raw_client.h"
#include "tests/server/server_process.h"
#include "tests/server/slow_clients.h"
#include "tests/support/test_support.h"

namespace {

TEST(SlowClientsTest, FortySlowClientsLeaveEveryNormalRequestAnsweredWithinASecondFor30Seconds) {
  testing_support::TempDir dir;
  server_testing::ServerProcess server(OWN_SERVER_EXE, dir.path().string(), {"--database", dir.File("reports.db")});
  ASSERT_GT(server.Port(), 0);

  const server_testing::SlowClientRun run = server_testing::RunSlowClients(
      server.Port(), "GET /misc/version2 HTTP/1.1\r\n", "GET /misc/version2 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
      [](const std::string& answer) {
        return server_testing::StatusOf(answer) == 200 && answer.size() > 4 && answer.compare(answer.size() - 4, 4, "2.0m") == 0;
      });

  EXPECT_EQ(run.answered, 30);
  EXPECT_EQ(run.asked, 30);
  EXPECT_GE(run.slowConnections, 40) << "the slow clients were connected";
}

}  // namespace
