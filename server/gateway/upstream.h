#pragma once
// The gateway's only way out: GET requests to MusicBrainz and the Cover Art Archive, one at
// a time per host, each sent a whole interval after the answer to the one before, with the
// gateway's User-Agent. 503 and 429 are waited out by their Retry-After (else by a doubling back-off),
// bounded in length and in attempts; a redirect is followed, each hop taking its turn at its
// own host.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace gateway {

struct UpstreamPolicy {
  std::string userAgent;
  int intervalMs = 1000;
  int timeoutSeconds = 15;
  int attempts = 3;
  int maxBackoffSeconds = 60;
};

struct UpstreamAnswer {
  int status = 0;  // 0: no answer (refused, cut, timed out, too large)
  std::string body;
  std::string error;  // why there is no usable answer, for the client's error page and the log
};

class Upstream {
 public:
  // log: one line per request sent ("" for none), with the time it left.
  Upstream(UpstreamPolicy policy, std::string logPath = "");
  ~Upstream();

  // The final answer to a GET of the address (after redirects and retries). 200 and 404 are
  // answers; anything else comes back with `error` set.
  UpstreamAnswer Get(const std::string& url);
  // Ends every wait at once; requests after this fail.
  void Stop();
  bool Stopping();

 private:
  // Waits until the host has no request in flight and its interval has passed; false when
  // stopping. Every turn taken is ended by EndTurn.
  bool TakeTurn(const std::string& host);
  void EndTurn(const std::string& host);
  void HoldHost(const std::string& host, std::chrono::milliseconds pause);
  UpstreamAnswer Send(const std::string& origin, const std::string& path, std::string& location, int& retryAfter);

  const UpstreamPolicy m_policy;
  const std::string m_logPath;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_bStopping = false;
  struct HostTurns {
    bool busy = false;
    std::chrono::steady_clock::time_point next;
  };
  std::map<std::string, HostTurns> m_hosts;  // by "scheme://host:port"
};

// "https://musicbrainz.org/ws/2/..." -> "https://musicbrainz.org" and "/ws/2/..."; false when
// the address is not http or https.
bool SplitAddress(const std::string& url, std::string& origin, std::string& path);

}  // namespace gateway
