/*
 * Builds the HTTP front of the report service, with each path under the configured base registered
 * as an exact pattern. The report path turns a query into a Submission and blocks on the
 * ReportWriter until the commit succeeds or fails. The buy path answers with a redirect, and both
 * top-20 paths read through the TopCache, which calls Store::Top for the last kTopSeconds. Callers
 * Bind and then Listen; Stop may come from any thread. Request lines and operator notes both pass
 * through WriteLog, which stamps them in UTC and serialises them with m_logMutex.
 */
#include "server.h"

#include <httplib.h>

#include <chrono>
#include <cstring>
#include <ctime>

#include "catalogue/made_asin.h"
#include "guarded_server.h"
#include "pages.h"
#include "query.h"
#include "report.h"
#include "socket_rules.h"

namespace own_server {

namespace {

// httplib's paths are regular expressions: match the path exactly.
std::string Exact(const std::string& path) {
  std::string pattern;
  for (const char c : path) {
    // Each regular-expression metacharacter gets a backslash, so "top20.json" matches only that
    // path and not "top20xjson".
    if (std::strchr(".^$|()[]{}*+?\\", c)) pattern.push_back('\\');
    pattern.push_back(c);
  }
  return pattern;
}

void Plain(httplib::Response& res, int status, const std::string& text) {
  res.status = status;
  res.set_content(text, "text/plain; charset=utf-8");
}

}  // namespace

int64_t SystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

OwnServer::OwnServer(Config config, Store& store, Clock clock)
    : m_config(std::move(config)),
      m_store(store),
      m_clock(std::move(clock)),
      m_writer(store, [this](const std::string& what) { Note(what); }),
      m_top([this](int64_t now, std::vector<TopEntry>& top) { return m_store.Top(now - kTopSeconds, kTopAlbums, top); }),
      m_server(std::make_unique<serving::GuardedServer>(serving::Guards{m_config.threads, m_config.requestDeadline,
                                                                          m_config.connectionsPerAddress})) {
  // A log that fails to open leaves m_log null: LogReady reports it, and Route then installs no
  // request logger.
  if (!m_config.accessLog.empty()) m_log = std::fopen(m_config.accessLog.c_str(), "a");
  Route();
}

OwnServer::~OwnServer() {
  Stop();
  if (m_log) std::fclose(m_log);
}

namespace {

// Bytes outside printable ASCII written as %XX, so a request cannot forge lines or reach a
// terminal reading the log.
std::string Printable(const std::string& text, bool spaces) {
  std::string printable;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Space is kept only in notes; in a request line it would blur the method and target fields,
    // so there it becomes %20. Control bytes and bytes from 0x7F up take three characters, so a
    // newline (0x0A) is written as "%0A".
    if ((byte > 0x20 || (spaces && byte == 0x20)) && byte < 0x7F) {
      printable.push_back(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      printable += escaped;
    }
  }
  return printable;
}

}  // namespace

// "2026-12-13T02:59:00Z GET /own/misc/version2 200"
void OwnServer::Log(const std::string& method, const std::string& target, int status) {
  WriteLog(Printable(method, false) + " " + Printable(target, false) + " " + std::to_string(status));
}

// "2026-12-13T02:59:00Z - reports are not stored: disk I/O error"
void OwnServer::Note(const std::string& what) {
  const std::string line = Printable(what, true);
  std::fprintf(stderr, "corvantis-server: %s\n", line.c_str());
  if (m_log) WriteLog("- " + line);
}

void OwnServer::WriteLog(const std::string& text) {
  // The stamp comes from the injected clock, so a test that moves the clock moves the logged time
  // too.
  const std::time_t now = static_cast<std::time_t>(m_clock());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
  const std::string line = std::string(stamp) + " " + text + "\n";
  // The line is built before the lock is taken, so only the write and flush are serialised.
  // Flushing each line puts it in the file as soon as it is logged.
  std::lock_guard<std::mutex> lock(m_logMutex);
  std::fputs(line.c_str(), m_log);
  std::fflush(m_log);
}

int OwnServer::Bind() {
  if (m_config.port == 0) {
    m_nPort = m_server->bind_to_any_port(m_config.host);
  } else {
    m_nPort = m_server->bind_to_port(m_config.host, m_config.port) ? m_config.port : -1;
  }
  // The static_cast holds because the constructor always stores a GuardedServer. A port whose
  // backlog cannot be deepened counts as a failed bind, so Listen refuses to serve.
  if (m_nPort > 0 && !static_cast<serving::GuardedServer&>(*m_server).DeepenBacklog()) m_nPort = -1;
  return m_nPort;
}

bool OwnServer::Listen() { return m_nPort > 0 && m_server->listen_after_bind(); }

void OwnServer::Stop() { m_server->stop(); }

void OwnServer::Route() {
  httplib::Server& s = *m_server;
  serving::ApplySocketRules(s);
  s.set_keep_alive_max_count(1000);
  s.set_write_timeout(5);

  if (m_log) {
    s.set_logger([this](const httplib::Request& req, const httplib::Response& res) { Log(req.method, req.target, res.status); });
  }

  const std::string csp = "default-src 'none'; img-src http://" + m_config.imageHost + "; style-src 'unsafe-inline'";
  // Added after each handler has run, so the plain-text errors and the redirects carry these
  // headers as well.
  s.set_post_routing_handler([csp](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Content-Security-Policy", csp);
  });

  const std::string base = m_config.basePath;
  const auto html = [](httplib::Response& res, const std::string& page) { res.set_content(page, "text/html; charset=utf-8"); };

  s.Get(Exact(base), [html](const httplib::Request&, httplib::Response& res) { html(res, HomePage()); });
  s.Get(Exact(base + "misc/version2"), [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(m_config.release, "text/plain");
  });
  s.Get(Exact(base + "download.php"), [this, html](const httplib::Request&, httplib::Response& res) {
    html(res, DownloadPage(m_config));
  });

  s.Get(Exact(base + "top20_add.php"), [this](const httplib::Request& req, httplib::Response& res) {
    // httplib routes HEAD to the GET handlers: a HEAD must store nothing.
    if (req.method != "GET") {
      res.set_header("Allow", "GET");
      return Plain(res, 405, "only GET stores a report\n");
    }
    QueryPairs pairs;
    Submission submission;
    if (!ParseQuery(QueryOf(req.target), pairs)) return Plain(res, 400, "malformed query\n");
    const std::string why = ParseReport(pairs, submission.report);
    if (!why.empty()) return Plain(res, 400, why + "\n");
    submission.client = req.remote_addr;
    submission.at = m_clock();
    // Write blocks this worker thread until the writer thread has committed the batch that holds
    // this report, so 200 is sent only once the report is on disk.
    switch (m_writer.Write(std::move(submission))) {
      case Outcome::kCounted: return Plain(res, 200, "OK\n");
      case Outcome::kRepeated: return Plain(res, 200, "OK, already counted for this address within the hour\n");
      case Outcome::kFailed: break;
    }
    // Reached only through kFailed, when the commit failed or the writer is stopping; the client
    // may send the report again.
    Plain(res, 503, "not stored, try again later\n");
  });

  s.Get(Exact(base + "buy_music.php"), [this](const httplib::Request& req, httplib::Response& res) {
    QueryPairs pairs;
    Report buy;
    if (!ParseQuery(QueryOf(req.target), pairs)) return Plain(res, 400, "malformed query\n");
    const std::string why = ParseBuy(pairs, buy);
    if (!why.empty()) return Plain(res, 400, why + "\n");
    // A gateway-made ASIN has no product page, so its redirect is a store search by artist and
    // title.
    const bool made = IsMadeAsin(buy.asin);
    res.set_redirect(made ? StoreSearchAddress(m_config, buy.artist, buy.title) : ProductAddress(m_config, buy.asin), 302);
  });

  const auto top = [this](bool json) {
    return [this, json](const httplib::Request&, httplib::Response& res) {
      std::vector<TopEntry> entries;
      int64_t at = 0;
      if (!m_top.Get(m_clock(), entries, at)) return Plain(res, 503, "the list is not available, try again later\n");
      // The window is counted from the time the list was computed, not from now, so a list up to
      // kTopRefreshSeconds old states its own window; a list computed at 1000000 shows since
      // 395200.
      const int64_t since = at - kTopSeconds;
      if (json) {
        res.set_content(TopJson(m_config, entries, since), "application/json");
      } else {
        res.set_content(TopPage(m_config, entries, since), "text/html; charset=utf-8");
      }
    };
  };
  s.Get(Exact(base + "top20.php"), top(false));
  s.Get(Exact(base + "top20.json"), top(true));
}

}  // namespace own_server
