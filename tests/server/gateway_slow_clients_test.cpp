// A long test (30 seconds, label "long"): the real gateway, its albums of one artist cached
// from the stand-in MusicBrainz, under the slow-client run (slow_clients.h) while a normal
// client asks for that artist's page once a second.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <string>

#include "tests/server/raw_client.h"
#include "tests/server/server_process.h"
#include "tests/server/slow_clients.h"
#include "tests/support/test_support.h"

namespace {

constexpr char kPinkFloyd[] =
    "/onca/xml3?t=corvantis03-20&dev-t=XBRW7TT3QHNMU&f=xml&mode=music&type=heavy&ArtistSearch=pink%20floyd&page=1";

TEST(GatewaySlowClientsTest, FortySlowClientsLeaveEveryNormalRequestAnsweredWithinASecondFor30Seconds) {
  const std::string data = testing_support::SharedTestData("musicbrainz");
  if (data.empty()) GTEST_SKIP() << "shared test data absent: musicbrainz/";
  testing_support::TempDir dir;
  std::filesystem::create_directory(dir.File("upstream"));
  server_testing::ServerProcess upstream(MUSICBRAINZ_FIXTURE_EXE, dir.File("upstream"), {"--data", data});
  ASSERT_GT(upstream.Port(), 0);
  const std::string base = "http://127.0.0.1:" + std::to_string(upstream.Port());
  server_testing::ServerProcess gateway(GATEWAY_EXE, dir.path().string(),
                                        {"--database", dir.File("gateway.db"), "--musicbrainz-base", base, "--cover-art-base",
                                         base, "--contact", "gateway-tests@example.org", "--request-interval-ms", "0"});
  ASSERT_GT(gateway.Port(), 0);

  // The artist's albums are fetched before the run: a normal request is then answered from
  // the cache, as most are.
  httplib::Client client("127.0.0.1", gateway.Port());
  client.set_read_timeout(10, 0);
  bool cached = false;
  for (int attempt = 0; attempt < 10 && !cached; ++attempt) {
    const httplib::Result page = client.Get(kPinkFloyd);
    cached = page && page->status == 200 && page->body.find("M2NT87BH23") != std::string::npos;
  }
  ASSERT_TRUE(cached) << "the gateway answered the artist's page";

  const server_testing::SlowClientRun run = server_testing::RunSlowClients(
      gateway.Port(), std::string("GET ") + kPinkFloyd + " HTTP/1.1\r\n",
      std::string("GET ") + kPinkFloyd + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", [](const std::string& answer) {
        return server_testing::StatusOf(answer) == 200 && answer.find("<ProductName>The Dark Side of the Moon</ProductName>") !=
                                                               std::string::npos;
      });

  EXPECT_EQ(run.answered, 30);
  EXPECT_EQ(run.asked, 30);
  EXPECT_GE(run.slowConnections, 40) << "the slow clients were connected";
}

}  // namespace
