#pragma once
// corvantis-gateway: answers the program's catalogue requests from MusicBrainz and the Cover
// Art Archive.
//   /onca/xml3?...ArtistSearch=...&page=N   the artist's albums, ten a page, in the
//                                          catalogue's heavy XML (answer_page.h)
//   /images/P/<ASIN>.<store>.<size>.jpg     the album's front cover, GET or POST
// An artist's albums and every cover are fetched once for all the clients that ask for them
// at the same time, kept in the cache (cache.h) for their lifetime, and served from there. A
// client waits a bounded time for a fetch; when it has not ended, or has failed, the client
// gets an error page that the program shows as a failed search and tries again, and nothing
// of the failure is kept longer than the failure lifetime.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "answer_page.h"
#include "cache.h"
#include "config.h"
#include "upstream.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace serving {
class GuardedServer;
}  // namespace serving

namespace gateway {

// Seconds since 1970; tests move it.
using Clock = std::function<int64_t()>;
int64_t SystemSeconds();

class Gateway {
 public:
  Gateway(Config config, Cache& cache, Clock clock = SystemSeconds);
  ~Gateway();

  // Binds to the configured address and port (0: any free port); the port, or -1.
  int Bind();
  // Serves until Stop; false when it could not serve.
  bool Listen();
  // From any thread: ends the serving and every upstream wait.
  void Stop();

 private:
  struct Fetch;

  void Route();
  void AnswerQuery(const httplib::Request& req, httplib::Response& res);
  void AnswerPicture(const httplib::Request& req, httplib::Response& res);
  // Runs work (which returns "" or why it failed) once for every caller asking under the same
  // name while it runs; "" when it ended well within the wait, else why not.
  std::string Shared(const std::string& name, std::function<std::string()> work);
  std::string FetchArtist(const std::string& key, const std::string& name);
  std::string FetchCover(const std::string& releaseId, const std::string& pixels);
  // Fetches a MusicBrainz document; "" or why it failed.
  std::string FetchDocument(const std::string& path, MbDocument& document);
  // Keeps the failure for its lifetime, so that upstream is not asked again at once; returns why.
  std::string Fail(const std::string& key, const std::string& why);

  const Config m_config;
  Cache& m_cache;
  const Clock m_clock;
  Upstream m_upstream;
  std::unique_ptr<serving::GuardedServer> m_server;
  int m_nPort = -1;

  std::mutex m_fetchMutex;  // guards the two members below
  std::map<std::string, std::shared_ptr<Fetch>> m_running;
  std::vector<std::pair<std::shared_ptr<Fetch>, std::thread>> m_threads;
};

}  // namespace gateway
