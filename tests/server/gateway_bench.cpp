// What one gateway serves from its cache: answer pages and covers over HTTP on loopback, from
// one client and from several at once. The cache is filled once, before the runs, from the
// stand-in MusicBrainz server (which takes a few seconds: its pace is one request a second).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <memory>
#include <thread>

#include "fixture.h"
#include "server/gateway/gateway.h"
#include "tests/support/test_support.h"

namespace {

constexpr char kPage[] = "/onca/xml3?t=corvantis03-20&dev-t=XBRW7TT3QHNMU&f=xml&mode=music&type=heavy&ArtistSearch=pink%20floyd&page=1";
constexpr char kCover[] = "/images/P/M2NT87BH23.01.MZZZZZZZ.jpg";

// The fixture and the gateway, running for the whole program.
struct Servers {
  testing_support::TempDir dir;
  std::unique_ptr<standin::MusicBrainzFixture> fixture;
  std::unique_ptr<gateway::Cache> cache;
  std::unique_ptr<gateway::Gateway> gateway;
  std::thread fixtureThread, gatewayThread;
  int port = -1;

  Servers() {
    fixture = std::make_unique<standin::MusicBrainzFixture>(testing_support::SharedTestData("musicbrainz"));
    const int upstream = fixture->Bind("127.0.0.1", 0);
    fixtureThread = std::thread([this] { fixture->Listen(); });
    gateway::Config config;
    config.port = 0;
    config.musicbrainzBase = config.coverArtBase = "http://127.0.0.1:" + std::to_string(upstream);
    config.database = dir.File("gateway.db");
    config.answerWaitMs = 30000;
    std::string error;
    cache = gateway::Cache::Open(config.database, config.cacheMaxBytes, error);
    gateway = std::make_unique<gateway::Gateway>(config, *cache);
    port = gateway->Bind();
    gatewayThread = std::thread([this] { gateway->Listen(); });
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    client.Get(kPage);
    client.Get(kCover);
  }
  ~Servers() {
    gateway->Stop();
    fixture->Stop();
    gatewayThread.join();
    fixtureThread.join();
  }
};

Servers& Running() {
  static Servers servers;
  return servers;
}

void Serve(benchmark::State& state, const char* target) {
  if (testing_support::SharedTestData("musicbrainz").empty()) {
    state.SkipWithError("shared test data absent: musicbrainz/");
    return;
  }
  httplib::Client client("127.0.0.1", Running().port);
  client.set_keep_alive(true);
  size_t bytes = 0;
  for (auto _ : state) {
    const httplib::Result result = client.Get(target);
    if (!result || result->status != 200) {
      state.SkipWithError("the gateway did not answer from its cache");
      return;
    }
    bytes += result->body.size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.SetItemsProcessed(state.iterations());
}

void PageFromCache(benchmark::State& state) { Serve(state, kPage); }
void CoverFromCache(benchmark::State& state) { Serve(state, kCover); }

}  // namespace

BENCHMARK(PageFromCache)->Threads(1)->Threads(4)->Threads(16)->UseRealTime();
BENCHMARK(CoverFromCache)->Threads(1)->Threads(4)->Threads(16)->UseRealTime();
BENCHMARK_MAIN();
