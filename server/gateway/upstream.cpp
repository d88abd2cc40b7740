/*
 * Fetches addresses from MusicBrainz and the Cover Art Archive one request per host at a time,
 * spacing the requests, following redirects and retrying transient failures. Get splits the
 * address, then loops: TakeTurn waits on m_wake until the host is free and its next time has
 * passed, Send performs one HTTP request, and EndTurn frees the host and moves its next time on by
 * the interval. HoldHost moves a host's next time later, so every caller of that host waits, not
 * only the one that failed. All host state lives in m_hosts under m_mutex; Stop sets a flag and
 * wakes every waiter, so the pending and later TakeTurn calls return false.
 */
#include "upstream.h"

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace gateway {

namespace {

// No answer MusicBrainz or the archive gives is near this; more is refused, not held.
constexpr size_t kMaxBodyBytes = 32u << 20;
// Hops are counted apart from attempts: following a redirect costs no attempt, and after four hops
// a 3xx is handled as a failed answer.
constexpr int kMaxRedirects = 4;

int RetryAfterSeconds(const httplib::Response& res) {
  const std::string value = res.get_header_value("Retry-After");
  char* end = nullptr;
  const long seconds = std::strtol(value.c_str(), &end, 10);
  // An HTTP date, or nothing: the back-off decides.
  return end != value.c_str() && *end == '\0' && seconds >= 0 ? static_cast<int>(std::min(seconds, 86400L)) : -1;
}

}  // namespace

bool SplitAddress(const std::string& url, std::string& origin, std::string& path) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos || (url.compare(0, scheme, "http") != 0 && url.compare(0, scheme, "https") != 0)) return false;
  const size_t slash = url.find('/', scheme + 3);
  // With no slash after the host, the whole address is the origin and the path is "/".
  origin = url.substr(0, slash);
  path = slash == std::string::npos ? "/" : url.substr(slash);
  return origin.size() > scheme + 3;
}

Upstream::Upstream(UpstreamPolicy policy, std::string logPath) : m_policy(std::move(policy)), m_logPath(std::move(logPath)) {}

Upstream::~Upstream() { Stop(); }

void Upstream::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The flag is set under the mutex so that a waiter cannot check it and then miss the notify.
    m_bStopping = true;
  }
  m_wake.notify_all();
}

bool Upstream::Stopping() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_bStopping;
}

bool Upstream::TakeTurn(const std::string& host) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // A new host's entry starts with its next time at the clock's epoch, so its first request goes
  // at once.
  HostTurns& turns = m_hosts[host];
  for (;;) {
    if (m_bStopping) return false;
    // The loop re-checks after every wake, since another thread may have taken the turn or
    // HoldHost may have pushed the next time later.
    if (!turns.busy && std::chrono::steady_clock::now() >= turns.next) break;
    if (turns.busy) {
      m_wake.wait(lock);
    } else {
      m_wake.wait_until(lock, turns.next);
    }
  }
  turns.busy = true;
  return true;
}

void Upstream::EndTurn(const std::string& host) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    HostTurns& turns = m_hosts[host];
    turns.busy = false;
    // Counted from the answer, not from the sending: the answer comes after the host counted
    // the request, so however late a request arrives the next one arrives a whole interval later.
    turns.next = std::max(turns.next, std::chrono::steady_clock::now() + std::chrono::milliseconds(m_policy.intervalMs));
  }
  m_wake.notify_all();
}

void Upstream::HoldHost(const std::string& host, std::chrono::milliseconds pause) {
  std::lock_guard<std::mutex> lock(m_mutex);
  HostTurns& turns = m_hosts[host];
  // Waiters are not woken; those sleeping until an earlier time wake at it, re-check, and wait
  // again.
  turns.next = std::max(turns.next, std::chrono::steady_clock::now() + pause);
}

UpstreamAnswer Upstream::Send(const std::string& origin, const std::string& path, std::string& location, int& retryAfter) {
  httplib::Client client(origin);
  client.set_connection_timeout(m_policy.timeoutSeconds, 0);
  client.set_read_timeout(m_policy.timeoutSeconds, 0);
  client.set_write_timeout(m_policy.timeoutSeconds, 0);
  const httplib::Headers headers = {{"User-Agent", m_policy.userAgent}, {"Accept", "application/json"}};
  // The log is opened and closed for each request, so its line, stamped in wall-clock
  // milliseconds, is written before the request leaves.
  if (!m_logPath.empty()) {
    if (std::FILE* log = std::fopen(m_logPath.c_str(), "a")) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
      std::fprintf(log, "%lld\tGET\t%s%s\n", static_cast<long long>(ms.count()), origin.c_str(), path.c_str());
      std::fclose(log);
    }
  }
  UpstreamAnswer answer;
  std::string body;
  // The receiver returning false aborts the transfer: a body over 32 MiB leaves no result, and the
  // answer reads as status 0.
  const httplib::Result result = client.Get(path.c_str(), headers, [&body](const char* data, size_t length) {
    body.append(data, length);
    return body.size() <= kMaxBodyBytes;
  });
  if (!result) {
    answer.error = origin + " gave no whole answer (" + httplib::to_string(result.error()) + ")";
    return answer;
  }
  answer.status = result->status;
  answer.body = std::move(body);
  location = result->get_header_value("Location");
  retryAfter = RetryAfterSeconds(*result);
  return answer;
}

UpstreamAnswer Upstream::Get(const std::string& url) {
  std::string origin, path;
  // Returns status 0 and no body, with the reason as its error.
  if (!SplitAddress(url, origin, path)) return {0, "", "not an http or https address: " + url};
  UpstreamAnswer answer;
  int backoffSeconds = 1;
  // attempt advances only on a failed answer; redirect hops have their own count.
  for (int attempt = 1, hops = 0; attempt <= m_policy.attempts;) {
    if (!TakeTurn(origin)) return {0, "", "the gateway is stopping"};
    std::string location;
    int retryAfter = -1;
    answer = Send(origin, path, location, retryAfter);
    EndTurn(origin);
    if (answer.status >= 300 && answer.status < 400 && !location.empty() && hops < kMaxRedirects) {
      ++hops;
      // A Location such as "/x" is joined to the current origin; one without a leading slash then
      // fails SplitAddress.
      if (location[0] == '/') location = origin + location;
      if (!SplitAddress(location, origin, path)) return {0, "", "a redirect left http: " + location};
      continue;
    }
    // 404 is returned as an answer, with no error set.
    if (answer.status == 200 || answer.status == 404) return answer;
    if (answer.status != 0 && answer.error.empty()) {
      answer.error = origin + " answered " + std::to_string(answer.status);
    }
    // Only "too fast", "unavailable" and no answer at all may pass with time.
    const bool transient = answer.status == 0 || answer.status == 429 || answer.status >= 500;
    if (!transient || ++attempt > m_policy.attempts) break;
    // The host is left alone for as long as it asked, whoever asks it next; this request
    // waits only within the bound, and gives up when the host asks for longer.
    const int wait = retryAfter >= 0 ? retryAfter : backoffSeconds;
    // The back-off doubles from 1 s up to maxBackoffSeconds: 1, 2, 4 and so on.
    backoffSeconds = std::min(backoffSeconds * 2, m_policy.maxBackoffSeconds);
    HoldHost(origin, std::chrono::seconds(wait));
    // The host stays held for the whole pause it asked for, but this request gives up at once.
    if (wait > m_policy.maxBackoffSeconds) {
      answer.error += ", asking for a pause of " + std::to_string(wait) + " s";
      break;
    }
  }
  // A failed answer carries no body, only its status and error.
  answer.body.clear();
  return answer;
}

}  // namespace gateway
