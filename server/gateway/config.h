#pragma once
// What the gateway is told at start: from a file of "key = value" lines, then from flags
// (server/web/settings_text.h). docs/gateway.md describes each setting.
#include <string>

namespace gateway {

// MusicBrainz asks every client for no more than one request a second; a mirror of one's own
// may be asked faster.
inline constexpr int kMinRequestIntervalMs = 1000;

struct Config {
  std::string host = "127.0.0.1";
  int port = 8083;  // 0: any free port
  std::string portFile;
  std::string database = "corvantis-gateway.db";
  std::string musicbrainzBase = "https://musicbrainz.org";
  std::string coverArtBase = "https://coverartarchive.org";
  std::string contact = "https://www.corvantis.net/";  // named in the User-Agent
  // Per upstream host; below the minimum only when neither address is a public service.
  int requestIntervalMs = kMinRequestIntervalMs;
  int upstreamTimeoutSeconds = 15;
  int attempts = 3;             // per upstream request, the first one included
  int maxBackoffSeconds = 60;   // the longest wait for a Retry-After or a back-off
  int answerWaitMs = 4000;      // how long a client's request waits for an upstream fetch
  int releasePages = 5;         // browse pages of 100 releases per artist
  int releaseDays = 7;          // lifetime of an artist's albums
  int coverDays = 28;           // lifetime of a cover, and of the news that there is none
  int missingHours = 24;        // lifetime of an artist MusicBrainz does not know
  int failureMinutes = 5;       // how long a failed fetch is not tried again
  long long cacheMaxBytes = 512LL << 20;
  int threads = 32;                // complete requests served at once
  int requestDeadline = 5;         // seconds for a whole request to arrive, however slowly
  int connectionsPerAddress = 16;  // open at once from one client address; more are refused
  std::string upstreamLog;  // one line per upstream request, with the time it left ("" for none)
  long watchPid = 0;
};

bool ParseArguments(int argc, const char* const* argv, Config& config, std::string& error);
bool ApplyConfigText(const std::string& text, Config& config, std::string& error);
// Checks the values a request could never repair: the addresses, the contact.
bool CheckConfig(const Config& config, std::string& error);

std::string UserAgent(const Config& config);

}  // namespace gateway
