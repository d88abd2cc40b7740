/*
 * Turns settings text and command-line flags into a Config and checks the result. ApplyConfigText
 * and ParseArguments both pass each key and value to the same Apply, so a file and flags accept
 * the same keys with the same ranges, and whichever is applied later wins. CheckConfig judges the
 * finished values together: the two upstream addresses, the request interval weighed against them,
 * and the contact that UserAgent places in every upstream request.
 */
#include "config.h"

#include <cctype>

#include "server/server_messages.h"
#include "upstream.h"
#include "server/web/settings_text.h"

namespace gateway {

namespace {

// ParseSettingNumber checks the range before the value is narrowed, so the cast only sees values
// between low and high.
bool Number(const std::string& value, long low, long high, int& out) {
  long number = 0;
  if (!serving::ParseSettingNumber(value, low, high, number)) return false;
  out = static_cast<int>(number);
  return true;
}

bool Apply(const std::string& key, const std::string& value, Config& c, std::string& error) {
  long number = 0;
  bool ok = true;
  // Text settings are taken as given; a number outside its range fails. cache_max_mb is given in
  // megabytes and stored in bytes: 512 becomes 512 << 20 = 536870912.
  if (key == "host") c.host = value;
  else if (key == "port") ok = Number(value, 0, 65535, c.port);
  else if (key == "port_file") c.portFile = value;
  else if (key == "database") c.database = value;
  else if (key == "musicbrainz_base") c.musicbrainzBase = value;
  else if (key == "cover_art_base") c.coverArtBase = value;
  else if (key == "contact") c.contact = value;
  else if (key == "request_interval_ms") ok = Number(value, 0, 60000, c.requestIntervalMs);
  else if (key == "upstream_timeout_seconds") ok = Number(value, 1, 600, c.upstreamTimeoutSeconds);
  else if (key == "attempts") ok = Number(value, 1, 10, c.attempts);
  else if (key == "max_backoff_seconds") ok = Number(value, 1, 3600, c.maxBackoffSeconds);
  else if (key == "answer_wait_ms") ok = Number(value, 0, 600000, c.answerWaitMs);
  else if (key == "release_pages") ok = Number(value, 1, 100, c.releasePages);
  else if (key == "release_days") ok = Number(value, 1, 3650, c.releaseDays);
  else if (key == "cover_days") ok = Number(value, 1, 3650, c.coverDays);
  else if (key == "missing_hours") ok = Number(value, 1, 87600, c.missingHours);
  else if (key == "failure_minutes") ok = Number(value, 1, 1440, c.failureMinutes);
  else if (key == "cache_max_mb" && (ok = serving::ParseSettingNumber(value, 1, 1000000, number))) c.cacheMaxBytes = number << 20;
  else if (key == "threads") ok = Number(value, 1, 1024, c.threads);
  else if (key == "request_deadline") ok = Number(value, 1, 3600, c.requestDeadline);
  else if (key == "connections_per_address") ok = Number(value, 1, 100000, c.connectionsPerAddress);
  else if (key == "upstream_log") c.upstreamLog = value;
  else if (key == "watch_pid" && (ok = serving::ParseSettingNumber(value, 1, 0x7fffffff, number))) c.watchPid = number;
  else ok = false;
  // An unknown key and a bad value both end here, with the same message naming the pair.
  if (!ok) error = "unknown setting or bad value: " + key + " = " + value;
  return ok;
}

bool WebAddress(const std::string& base) {
  std::string origin, path;
  if (!SplitAddress(base, origin, path) || origin.back() == ':' || base.back() == '/') return false;
  for (const char c : base) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && std::string(":/.-_[]").find(c) == std::string::npos) return false;
  }
  return true;
}

// The public services and their hosts ("beta.musicbrainz.org").
bool IsPublicService(const std::string& base) {
  std::string origin, path;
  if (!SplitAddress(base, origin, path)) return false;
  // The host is the text after "://", cut at any ':' before a port.
  std::string host = origin.substr(origin.find("://") + 3);
  host = host.substr(0, host.find(':'));
  for (const std::string service : {"musicbrainz.org", "coverartarchive.org"}) {
    const std::string sub = "." + service;
    // A plain suffix is not enough: "beta.musicbrainz.org" matches through ".musicbrainz.org", but
    // "notmusicbrainz.org" does not.
    if (host == service || (host.size() > sub.size() && host.compare(host.size() - sub.size(), sub.size(), sub) == 0)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool ApplyConfigText(const std::string& text, Config& config, std::string& error) {
  return serving::ApplySettingsText(
      text, [&config](const std::string& key, const std::string& value, std::string& why) { return Apply(key, value, config, why); },
      error);
}

bool ParseArguments(int argc, const char* const* argv, Config& config, std::string& error) {
  return serving::ApplySettingsArguments(
      argc, argv,
      [&config](const std::string& key, const std::string& value, std::string& why) { return Apply(key, value, config, why); },
      error);
}

bool CheckConfig(const Config& c, std::string& error) {
  if (!WebAddress(c.musicbrainzBase) || !WebAddress(c.coverArtBase)) {
    error = "musicbrainz_base and cover_art_base must be http:// or https:// addresses without a closing '/'";
    return false;
  }
  // The floor applies when either base is a public service; only two addresses that are both not
  // public may go below kMinRequestIntervalMs.
  if (c.requestIntervalMs < kMinRequestIntervalMs && (IsPublicService(c.musicbrainzBase) || IsPublicService(c.coverArtBase))) {
    error = "request_interval_ms below " + std::to_string(kMinRequestIntervalMs) + " is for mirrors of one's own only";
    return false;
  }
  // The service refuses anonymous clients: the User-Agent must say how to reach the operator.
  if (c.contact.empty() || c.contact.find_first_of("()\r\n") != std::string::npos) {
    // UserAgent wraps the contact in "( " and " )", so a parenthesis inside would end that part
    // early and a line break would split the header.
    error = "contact must name an address or a web page, without parentheses or line breaks";
    return false;
  }
  return true;
}

// Gives the product token with kRelease after a slash, then the contact inside "( " and " )".
std::string UserAgent(const Config& config) { return std::string("Corvantis/") + kRelease + " ( " + config.contact + " )"; }

}  // namespace gateway
