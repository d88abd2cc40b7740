// The gateway against the stand-in MusicBrainz and Cover Art Archive on loopback: the pages
// and pictures it gives the program, its pace towards the service, one fetch for many
// clients, the cache across a restart, and what each upstream fault leaves behind.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/amazon_xml.h"
#include "fixture.h"
#include "server/gateway/gateway.h"
#include "tests/catalogue/reader_albums.h"
#include "tests/support/test_support.h"

namespace {

using namespace gateway;
using testing_support::SharedTestData;
using testing_support::TempDir;

constexpr char kPinkFloyd[] = "/onca/xml3?t=corvantis03-20&dev-t=XBRW7TT3QHNMU&f=xml&mode=music&type=heavy&ArtistSearch=pink%20floyd&page=1";

std::string Query(const std::string& artist, const std::string& locale = "") {
  return "/onca/xml3?" + (locale.empty() ? "" : "locale=" + locale + "&") +
         "t=corvantis03-20&dev-t=XBRW7TT3QHNMU&f=xml&mode=music&type=heavy&ArtistSearch=" + artist + "&page=1";
}

// A server of ours on a thread of its own, stopped and joined at the end.
template <typename Server>
class Running {
 public:
  explicit Running(Server& server) : server_(server), thread_([this] { server_.Listen(); }) {}
  ~Running() {
    server_.Stop();
    thread_.join();
  }

 private:
  Server& server_;
  std::thread thread_;
};

class GatewayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SharedTestData("musicbrainz").empty()) GTEST_SKIP() << "shared test data absent: musicbrainz/";
    fixture_ = std::make_unique<standin::MusicBrainzFixture>(SharedTestData("musicbrainz"));
    ASSERT_TRUE(fixture_->Loaded());
    upstreamPort_ = fixture_->Bind("127.0.0.1", 0);
    ASSERT_GT(upstreamPort_, 0);
    fixtureRun_ = std::make_unique<Running<standin::MusicBrainzFixture>>(*fixture_);
    config_.port = 0;
    config_.musicbrainzBase = config_.coverArtBase = "http://127.0.0.1:" + std::to_string(upstreamPort_);
    config_.contact = "gateway-tests@example.org";
    config_.database = dir_.File("gateway.db");
    config_.attempts = 2;
    config_.upstreamTimeoutSeconds = 2;
  }

  void TearDown() override { StopGateway(); }

  void StartGateway() {
    std::string error;
    cache_ = Cache::Open(config_.database, config_.cacheMaxBytes, error);
    ASSERT_TRUE(cache_) << error;
    gateway_ = std::make_unique<Gateway>(config_, *cache_, [this] { return now_.load(); });
    port_ = gateway_->Bind();
    ASSERT_GT(port_, 0);
    gatewayRun_ = std::make_unique<Running<Gateway>>(*gateway_);
  }

  void StopGateway() {
    gatewayRun_.reset();
    gateway_.reset();
    cache_.reset();
  }

  httplib::Result Get(const std::string& target) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(30, 0);
    return client.Get(target.c_str());
  }

  // The albums the program's reader takes from an answer, in answer order.
  static std::vector<const CAlbum*> Read(CAmazonXml& reader, const std::string& body) {
    reader.Reset("key");
    reader.LoadAnswer(body);
    std::vector<const CAlbum*> albums = Albums(reader);
    std::reverse(albums.begin(), albums.end());
    return albums;
  }

  // Until the fixture has received `count` requests, for at most `seconds`.
  bool AwaitRequests(size_t count, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
      if (fixture_->Received().size() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  TempDir dir_;
  Config config_;
  std::unique_ptr<standin::MusicBrainzFixture> fixture_;
  std::unique_ptr<Running<standin::MusicBrainzFixture>> fixtureRun_;
  int upstreamPort_ = -1;
  std::atomic<int64_t> now_{1800000000};
  std::unique_ptr<Cache> cache_;
  std::unique_ptr<Gateway> gateway_;
  std::unique_ptr<Running<Gateway>> gatewayRun_;
  int port_ = -1;
};

TEST_F(GatewayTest, AnswersPagesAndPicturesTheProgramReads) {
  StartGateway();
  const httplib::Result page = Get(Query("pink%20floyd", "uk"));
  ASSERT_TRUE(page);
  ASSERT_EQ(page->status, 200);
  CAmazonXml reader;
  const std::vector<const CAlbum*> albums = Read(reader, page->body);
  EXPECT_EQ(reader.GetTotalPages(), 1);
  ASSERT_EQ(albums.size(), 2u);
  EXPECT_EQ(albums[0]->GetProductName(), "The Dark Side of the Moon");
  EXPECT_EQ(albums[0]->GetArtist(), "Pink Floyd");
  EXPECT_EQ(albums[0]->GetAsin(), "M2NT87BH23");
  EXPECT_EQ(albums[0]->GetTrackCount(), 10);
  EXPECT_EQ(albums[0]->GetRating(), "4.7");
  EXPECT_EQ(albums[0]->GetReviewCount(), 2);
  EXPECT_EQ(albums[1]->GetAsin(), "B004ZNAUVW");
  const std::string host = "http://127.0.0.1:" + std::to_string(port_);
  EXPECT_EQ(albums[0]->GetImageUrlMedium(), host + "/images/P/M2NT87BH23.02.MZZZZZZZ.jpg");

  // Every request upstream says who asks, and how to reach them.
  for (const standin::MbReceived& r : fixture_->Received()) {
    EXPECT_EQ(r.userAgent, "Corvantis/2.0m ( gateway-tests@example.org )") << r.target;
  }

  // The medium cover by GET, the large one by the program's POST with no body.
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(30, 0);
  const httplib::Result medium = client.Get("/images/P/M2NT87BH23.02.MZZZZZZZ.jpg");
  ASSERT_TRUE(medium);
  EXPECT_EQ(medium->status, 200);
  EXPECT_GT(medium->body.size(), 1000u);
  const httplib::Result large = client.Post("/images/P/M2NT87BH23.02.LZZZZZZZ.jpg", "", "application/x-www-form-urlencoded");
  ASSERT_TRUE(large);
  EXPECT_EQ(large->status, 200);
  EXPECT_GT(large->body.size(), medium->body.size());

  // A release without a front cover, and a name the gateway never gave out: "no picture".
  const httplib::Result tim = Get(Query("tim%20green"));
  ASSERT_TRUE(tim);
  ASSERT_EQ(Read(reader, tim->body).size(), 1u);
  for (const char* name : {"MU89LVRT7J.01.MZZZZZZZ.jpg", "B000000000.01.MZZZZZZZ.jpg", "nothing.jpg"}) {
    const httplib::Result none = client.Get(std::string("/images/P/") + name);
    ASSERT_TRUE(none) << name;
    EXPECT_LT(none->body.size(), 1000u) << name;
  }

  // An artist MusicBrainz does not know: the catalogue's no-match answer, asked once.
  const size_t before = fixture_->Received().size();
  for (int i = 0; i < 2; ++i) {
    const httplib::Result unknown = Get(Query("nobody%20at%20all"));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->body, NoMatchAnswer());
  }
  EXPECT_EQ(fixture_->Received().size(), before + 1);
}

TEST_F(GatewayTest, ABurstOfArtistsNeverAsksAHostTwiceWithinASecond) {
  config_.answerWaitMs = 500;
  // The burst stands for 20 programs but comes from one address, which the cap per address
  // would hold to 16 connections at once: the pace is under test here, not the cap.
  config_.connectionsPerAddress = 20;
  StartGateway();
  std::vector<std::string> artists = {"pink%20floyd", "tim%20green"};
  // Names whose artist keys differ: "band a", "band b", ...
  for (char c = 'a'; artists.size() < 20; ++c) artists.push_back(std::string("band%20") + c);
  std::vector<std::thread> clients;
  for (const std::string& artist : artists) clients.emplace_back([this, artist] { Get(Query(artist)); });
  for (std::thread& c : clients) c.join();
  // Three requests for each artist MusicBrainz knows, one for each it does not.
  EXPECT_TRUE(AwaitRequests(2 * 3 + 18, 60));
  const std::vector<standin::MbReceived> received = fixture_->Received();
  EXPECT_EQ(received.size(), 24u);
  for (size_t i = 0; i < received.size(); ++i) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(received[i].at - received[0].at).count();
    std::cout << "upstream request " << i + 1 << " at +" << ms << " ms: " << received[i].target << "\n";
    if (i > 0) {
      EXPECT_GE(received[i].at - received[i - 1].at, std::chrono::milliseconds(1000)) << received[i].target;
    }
  }
  // Every artist is now answered from the cache.
  for (const std::string& artist : artists) {
    const httplib::Result page = Get(Query(artist));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200) << artist;
  }
  EXPECT_EQ(fixture_->Received().size(), 24u);
}

TEST_F(GatewayTest, TenClientsForOneArtistShareOneFetch) {
  StartGateway();
  std::vector<std::string> bodies(10);
  std::vector<std::thread> clients;
  for (std::string& body : bodies) {
    clients.emplace_back([this, &body] {
      if (const httplib::Result page = Get(kPinkFloyd)) body = page->body;
    });
  }
  for (std::thread& c : clients) c.join();
  // One artist search, one browse of its releases, one of its release groups.
  EXPECT_EQ(fixture_->Received().size(), 3u);
  CAmazonXml reader;
  for (const std::string& body : bodies) {
    EXPECT_EQ(body, bodies[0]);
    EXPECT_EQ(Read(reader, body).size(), 2u);
  }
}

TEST_F(GatewayTest, ARestartKeepsTheCache) {
  StartGateway();
  const httplib::Result first = Get(kPinkFloyd);
  ASSERT_TRUE(first);
  const httplib::Result cover = Get("/images/P/M2NT87BH23.01.MZZZZZZZ.jpg");
  ASSERT_TRUE(cover);
  ASSERT_EQ(cover->status, 200);
  StopGateway();
  fixture_->Reset();

  // The same address, so that the pages name the same picture addresses.
  config_.port = port_;
  StartGateway();
  const httplib::Result again = Get(kPinkFloyd);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->body, first->body);
  const httplib::Result coverAgain = Get("/images/P/M2NT87BH23.01.MZZZZZZZ.jpg");
  ASSERT_TRUE(coverAgain);
  EXPECT_EQ(coverAgain->body, cover->body);
  EXPECT_TRUE(fixture_->Received().empty());

  // Past their lifetime the albums are asked for again.
  now_ += static_cast<int64_t>(config_.releaseDays) * 86400;
  ASSERT_TRUE(Get(kPinkFloyd));
  EXPECT_EQ(fixture_->Received().size(), 3u);
}

TEST_F(GatewayTest, ARetryAfterIsWaitedOut) {
  config_.answerWaitMs = 10000;
  StartGateway();
  fixture_->AddFault({"503", 1, "/ws/2/artist", 2, 0});
  const httplib::Result page = Get(kPinkFloyd);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  const std::vector<standin::MbReceived> received = fixture_->Received();
  ASSERT_GE(received.size(), 2u);
  EXPECT_EQ(received[0].target, received[1].target);
  EXPECT_GE(received[1].at - received[0].at, std::chrono::seconds(2));
}

TEST_F(GatewayTest, AStopDuringAFetchEndsAndBlamesNobody) {
  config_.answerWaitMs = 200;
  StartGateway();
  fixture_->AddFault({"slow", 1, "/ws/2/artist", 1, 3000});
  const httplib::Result busy = Get(kPinkFloyd);
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->status, 503);
  // The fetch is still waiting for its answer: the gateway ends all the same.
  StopGateway();
  std::string error;
  std::unique_ptr<Cache> cache = Cache::Open(config_.database, config_.cacheMaxBytes, error);
  ASSERT_TRUE(cache) << error;
  std::string kept;
  EXPECT_FALSE(cache->Get("failure", "pinkfloyd", now_, kept)) << kept;
  EXPECT_FALSE(cache->Get("albums", "pinkfloyd", now_, kept));
}

struct FaultCase {
  const char* mode;
  int retryAfter;
  int delayMs;
  const char* error;  // part of the error page's text
  // A pause asked for beyond the gateway's bound still keeps the host alone for all of it.
  bool hostHeld;
};

TEST_F(GatewayTest, EachUpstreamFaultGivesAClearErrorAndKeepsNothingFinal) {
  const FaultCase cases[] = {
      {"503", 1, 0, "answered 503", false},
      {"429", 1, 0, "answered 429", false},
      {"cut", 1, 0, "gave no whole answer", false},
      {"slow", 1, 5000, "gave no whole answer", false},
      {"invalid", 1, 0, "could not be read", false},
      {"503", 3600, 0, "asking for a pause of 3600 s", true},
  };
  config_.answerWaitMs = 8000;
  config_.maxBackoffSeconds = 2;
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.mode + std::string(" ") + std::to_string(c.retryAfter));
    StopGateway();
    std::filesystem::remove(config_.database);
    fixture_->Reset();
    StartGateway();
    fixture_->AddFault({c.mode, 100, "/ws/2/release?", c.retryAfter, c.delayMs});
    const httplib::Result failed = Get(kPinkFloyd);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 503);
    EXPECT_NE(failed->body.find(c.error), std::string::npos) << failed->body;
    // Not XML: the program neither reads nor keeps it.
    CAmazonXml reader;
    reader.Reset("key");
    reader.LoadAnswer(failed->body);
    EXPECT_FALSE(reader.LastAnswerWasXml());
    std::string kept;
    EXPECT_FALSE(cache_->Get("albums", "pinkfloyd", now_, kept));

    // Within the failure's lifetime upstream is left alone; after it, asked again.
    fixture_->Reset();
    const httplib::Result soon = Get(kPinkFloyd);
    ASSERT_TRUE(soon);
    EXPECT_EQ(soon->status, 503);
    EXPECT_TRUE(fixture_->Received().empty());
    now_ += static_cast<int64_t>(config_.failureMinutes) * 60;
    const httplib::Result later = Get(kPinkFloyd);
    ASSERT_TRUE(later);
    if (c.hostHeld) {
      EXPECT_EQ(later->status, 503);
      EXPECT_TRUE(fixture_->Received().empty());
      continue;
    }
    EXPECT_EQ(later->status, 200);
    EXPECT_EQ(Read(reader, later->body).size(), 2u);
  }
}

TEST(GatewayCache, DropsTheLeastUsedFirstAndHonoursLifetimes) {
  TempDir dir;
  std::string error;
  const std::string body(1000, 'x');
  // Room for about three entries.
  std::unique_ptr<Cache> cache = Cache::Open(dir.File("cache.db"), 3500, error);
  ASSERT_TRUE(cache) << error;
  ASSERT_TRUE(cache->Put("cover", "a", body, 100, 1000));
  ASSERT_TRUE(cache->Put("cover", "b", body, 101, 1000));
  ASSERT_TRUE(cache->Put("cover", "c", body, 102, 1000));
  std::string read;
  ASSERT_TRUE(cache->Get("cover", "a", 103, read));
  ASSERT_TRUE(cache->Put("cover", "d", body, 104, 1000));
  EXPECT_LE(cache->Bytes(), 3500);
  EXPECT_TRUE(cache->Get("cover", "a", 105, read));
  EXPECT_FALSE(cache->Get("cover", "b", 105, read));
  EXPECT_TRUE(cache->Get("cover", "d", 105, read));
  // Expired: gone for readers, whatever the bound.
  EXPECT_FALSE(cache->Get("cover", "d", 104 + 1000, read));
  // Another kind under the same key is another entry.
  EXPECT_FALSE(cache->Get("albums", "a", 105, read));
}

}  // namespace

namespace {

TEST(GatewayConfig, ThePublicServicesAreNeverAskedFasterThanOnceASecond) {
  struct Case {
    std::vector<const char*> flags;
    bool ok;
  };
  const Case cases[] = {
      {{}, true},
      {{"--request-interval-ms", "999"}, false},
      {{"--request-interval-ms", "200", "--musicbrainz-base", "http://beta.musicbrainz.org:80"}, false},
      {{"--request-interval-ms", "200", "--musicbrainz-base", "http://mirror.example:5000"}, false},
      {{"--request-interval-ms", "200", "--musicbrainz-base", "http://mirror.example:5000", "--cover-art-base",
        "http://covers.example"},
       true},
      {{"--request-interval-ms", "200", "--musicbrainz-base", "http://notmusicbrainz.org", "--cover-art-base",
        "http://covers.example"},
       true},
      {{"--musicbrainz-base", "http://127.0.0.1:"}, false},
      {{"--musicbrainz-base", "ftp://musicbrainz.org"}, false},
      {{"--contact", ""}, false},
      {{"--contact", "me (at) example.org"}, false},
      {{"--request-deadline", "0"}, false},
      {{"--connections-per-address", "0"}, false},
      {{"--request-deadline", "8", "--connections-per-address", "4"}, true},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"corvantis-gateway"};
    argv.insert(argv.end(), c.flags.begin(), c.flags.end());
    Config config;
    std::string error;
    const bool ok = ParseArguments(static_cast<int>(argv.size()), argv.data(), config, error) && CheckConfig(config, error);
    EXPECT_EQ(ok, c.ok) << (c.flags.empty() ? "" : c.flags.back()) << ": " << error;
  }
  Config config;
  std::string error;
  ASSERT_TRUE(ApplyConfigText("contact = ops@example.org\n", config, error)) << error;
  EXPECT_EQ(UserAgent(config), "Corvantis/2.0m ( ops@example.org )");
}

}  // namespace
