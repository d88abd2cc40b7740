/*
 * Serves the catalogue's query address and the image servers' picture addresses over cpp-httplib,
 * and lets tests make chosen answers go wrong. A pre-routing hook logs each request. The query and
 * picture routes build a Reply and hand it to Deliver. Deliver asks TakeFault for a fault and then
 * swaps, empties, delays or streams the reply. Rules come from /_control/fault and are used up one
 * matching request at a time. m_mutex guards the rules, the log file and the stopping flag, Stop
 * wakes every pending wait, and Bind must come before Listen.
 */
#include "server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>

#include "answers.h"
#include "pictures.h"
#include "server/web/socket_rules.h"

namespace standin {

namespace {

constexpr char kHtmlErrorPage[] =
    "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<html><head><title>500 Internal Server Error</title>"
    "</head><body><h1>Internal Server Error</h1><p>The server encountered an internal error and was unable to "
    "complete your request.</p></body></html>\n";
// Slow answers hold the head for 1000 ms, then send 16 pieces with 250 ms after each; a drip
// pauses 4000 ms after every single byte.
constexpr int kSlowPieces = 16;
constexpr int kSlowPauseMs = 250;
constexpr int kSlowHeadMs = 1000;
constexpr int kDripPauseMs = 4000;
// Enough that a few silent or slow answers never hold up the others.
constexpr size_t kThreads = 16;

// The title serves as both page title and heading; title and text are inserted as given.
Reply Html(int status, const std::string& title, const std::string& text) {
  return {status, "text/html",
          "<html><head><title>" + title + "</title></head><body><h1>" + title + "</h1><p>" + text +
              "</p></body></html>\n"};
}

QueryArgs ArgsOf(const httplib::Request& req) {
  // The raw query keeps the order the program wrote; httplib's map is sorted.
  QueryArgs args;
  // Only the part after the first '?' counts; with no '?' the list is empty.
  const size_t q = req.target.find('?');
  if (q == std::string::npos) return args;
  const std::string query = req.target.substr(q + 1);
  size_t at = 0;
  // Using <= lets the last pair, after the final '&', be read: find gives npos there, which min
  // clips to the size. "a=1&&b" yields ("a","1") and ("b",""): the empty pair is skipped and a
  // pair without '=' gets an empty value.
  while (at <= query.size()) {
    const size_t end = std::min(query.find('&', at), query.size());
    const std::string pair = query.substr(at, end - at);
    const size_t eq = pair.find('=');
    if (!pair.empty()) {
      args.emplace_back(httplib::detail::decode_url(pair.substr(0, eq), true),
                        eq == std::string::npos ? "" : httplib::detail::decode_url(pair.substr(eq + 1), true));
    }
    at = end + 1;
  }
  return args;
}

// Made once each, on first use: the two blank ones take a moment.
const std::string& HostilePicture(Fault fault) {
  // One lock for all picture faults, held while a picture is made, so a second first request waits
  // instead of building it again. Map entries never move, so the returned reference stays valid.
  // Empty means not yet made; kPng20000 gets a 20,000-pixel blank, and any other fault but
  // kPng65535 gets a 30,000-pixel one.
  static std::mutex lock;
  static std::map<Fault, std::string> made;
  const std::lock_guard<std::mutex> hold(lock);
  std::string& picture = made[fault];
  if (picture.empty()) {
    picture = fault == Fault::kPng65535 ? MakeLyingPng() : MakeBlankPng(fault == Fault::kPng20000 ? 20000 : 30000);
  }
  return picture;
}

}  // namespace

bool ParseFault(const std::string& name, Fault& fault) {
  // No name maps to kNone. On an unknown name, fault is left untouched and false comes back, which
  // TakeFault and Control both rely on.
  static const std::pair<const char*, Fault> kNames[] = {{"html", Fault::kHtml},     {"401", Fault::kDenied},
                                                        {"slow", Fault::kSlow},     {"silent", Fault::kSilent},
                                                        {"cut", Fault::kCut},       {"empty", Fault::kEmpty},
                                                        {"drip", Fault::kDrip},     {"png20000", Fault::kPng20000},
                                                        {"png30000", Fault::kPng30000}, {"png65535", Fault::kPng65535}};
  for (const auto& [text, value] : kNames) {
    if (name == text) {
      fault = value;
      return true;
    }
  }
  return false;
}

CatalogueServer::CatalogueServer(Catalogue catalogue, std::string logPath, int silentSeconds)
    : m_catalogue(std::move(catalogue)),
      m_logPath(std::move(logPath)),
      m_nSilentSeconds(silentSeconds),
      m_server(std::make_unique<httplib::Server>()) {
  Route();
}

CatalogueServer::~CatalogueServer() { Stop(); }

int CatalogueServer::Bind(const std::string& host, int port) {
  // With 0, httplib picks the port and returns it; otherwise the asked-for port is kept only if
  // binding succeeded, and Listen refuses to start on -1.
  if (port == 0) {
    m_nPort = m_server->bind_to_any_port(host);
  } else {
    m_nPort = m_server->bind_to_port(host, port) ? port : -1;
  }
  return m_nPort;
}

bool CatalogueServer::Listen() { return m_nPort > 0 && m_server->listen_after_bind(); }

void CatalogueServer::Stop() {
  {
    // Setting the flag and notifying under the lock means no waiter can check the flag and then
    // miss the wake-up.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStopping = true;
    m_stopping.notify_all();
  }
  m_server->stop();
}

bool CatalogueServer::WaitUnlessStopping(int milliseconds) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // wait_for with a predicate returns the predicate's value. This yields true when the full time
  // passed and false once Stop was called, so a drip pause cut short by Stop ends the transfer.
  return !m_stopping.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_bStopping; });
}

void CatalogueServer::Route() {
  httplib::Server& s = *m_server;
  s.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  serving::ApplySocketRules(s);
  // httplib closes a kept-alive connection after 5 requests by default; a search makes 99.
  s.set_keep_alive_max_count(1000);
  s.set_keep_alive_timeout(30);
  // Every request is logged here, even one no route matches; Unhandled lets routing go on.
  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
    Log(req);
    return httplib::Server::HandlerResponse::Unhandled;
  });

  s.Get("/onca/xml3", [this](const httplib::Request& req, httplib::Response& res) {
    const AnswerContext context{req.get_header_value("Host"), req.get_header_value("User-Agent")};
    Deliver(req, res, {200, "text/xml; charset=UTF-8", AnswerCatalogueQuery(m_catalogue, ArgsOf(req), context)});
  });

  const auto picture = [this](const httplib::Request& req, httplib::Response& res) {
    const std::string bytes = PictureForName(m_catalogue, req.matches[1]);
    // A body starting with "GIF" is the placeholder; anything else is served as PNG.
    Deliver(req, res, {200, bytes.rfind("GIF", 0) == 0 ? "image/gif" : "image/png", bytes});
  };
  s.Get(R"(/images/P/([^/]+))", picture);
  s.Post(R"(/images/P/([^/]+))", picture);

  // Control requests bypass Deliver, so no fault reaches them.
  s.Get(R"(/_control/(fault|reset))", [this](const httplib::Request& req, httplib::Response& res) {
    const Reply reply = Control(req);
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType);
  });
}

// /_control/fault?mode=M[&count=N][&match=TEXT]: the next N requests whose target holds TEXT
//   get the fault M.
// /_control/reset: no pending faults, an empty request log.
Reply CatalogueServer::Control(const httplib::Request& req) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const std::string what = req.matches[1];
  if (what == "reset") {
    m_rules.clear();
    if (!m_logPath.empty()) {
      // Opening with "w" truncates the log.
      if (std::FILE* f = std::fopen(m_logPath.c_str(), "w")) std::fclose(f);
    }
  } else {
    // count defaults to 1; a missing match is empty, which find locates in every target, so the
    // rule fits any request.
    FaultRule rule{Fault::kNone, 1, req.get_param_value("match")};
    if (!ParseFault(req.get_param_value("mode"), rule.fault)) return {400, "text/plain", "unknown mode\n"};
    // atoi gives 0 for non-numbers, so "count=abc" is refused below.
    if (req.has_param("count")) rule.count = std::atoi(req.get_param_value("count").c_str());
    if (rule.count < 1) return {400, "text/plain", "count must be 1 or more\n"};
    m_rules.push_back(rule);
  }
  return {200, "text/plain", "OK\n"};
}

void CatalogueServer::Log(const httplib::Request& req) {
  if (m_logPath.empty() || req.path.rfind("/_control/", 0) == 0) return;
  std::string line = req.method + " " + req.target;
  for (const auto& [name, value] : req.headers) {
    // httplib files the peer's addresses among the headers; they were not sent.
    if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT") {
      line += "\t" + name + ": " + value;
    }
  }
  line += "\n";
  // The line is built outside the lock; writing it under m_mutex keeps lines from concurrent
  // requests whole.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (std::FILE* f = std::fopen(m_logPath.c_str(), "a")) {
    std::fputs(line.c_str(), f);
    std::fclose(f);
  }
}

Fault CatalogueServer::TakeFault(const httplib::Request& req) {
  Fault fault = Fault::kNone;
  // A fault named in the request's own query wins and uses up no rule.
  if (ParseFault(req.get_param_value("fault"), fault)) return fault;
  std::lock_guard<std::mutex> lock(m_mutex);
  for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
    if (req.target.find(it->match) == std::string::npos) continue;
    fault = it->fault;
    // A rule with count 2 faults the first two matching requests and is erased on the second;
    // erase invalidates it, so the loop ends at once.
    if (--it->count == 0) m_rules.erase(it);
    break;
  }
  return fault;
}

void CatalogueServer::Deliver(const httplib::Request& req, httplib::Response& res, Reply reply) {
  const Fault fault = TakeFault(req);
  switch (fault) {
    case Fault::kHtml:
      reply = {500, "text/html", kHtmlErrorPage};
      break;
    case Fault::kDenied:
      reply = Html(401, "401 Unauthorized", "This server could not verify that you are authorized.");
      res.set_header("WWW-Authenticate", "Basic realm=\"catalogue\"");
      break;
    case Fault::kEmpty:
      reply.body.clear();
      break;
    case Fault::kSilent:
      // No answer until the client has given up; the late one goes nowhere.
      WaitUnlessStopping(m_nSilentSeconds * 1000);
      // Whether the wait ended by time-out or by Stop, the 504 page is still set.
      reply = Html(504, "Gateway Timeout", "Too late.");
      break;
    case Fault::kSlow:
      // If Stop cuts the head delay short, the reply goes out whole and at once, its body not yet
      // moved.
      if (!WaitUnlessStopping(kSlowHeadMs)) break;
      [[fallthrough]];
    case Fault::kCut:
    case Fault::kDrip: {
      // Shared so the provider copy httplib keeps holds the body after Deliver returns.
      auto body = std::make_shared<std::string>(std::move(reply.body));
      const size_t size = body->size();
      // A 1000-byte body gets pieces of 500 when cut, 1 when dripped, and ceil(1000/16) = 63 when
      // slow, the last of these being 55. A 1-byte cut body goes out whole.
      const size_t piece = fault == Fault::kCut    ? std::max<size_t>(1, size / 2)
                           : fault == Fault::kDrip ? 1
                                                   : (size + kSlowPieces - 1) / kSlowPieces;
      const int pause = fault == Fault::kDrip ? kDripPauseMs : kSlowPauseMs;
      res.status = reply.status;
      // Content-Length announces the whole size; httplib calls the provider with the bytes written
      // so far until all are sent or it returns false.
      res.set_content_provider(size, reply.contentType,
                               [this, body, piece, fault, pause](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (fault == Fault::kCut && offset > 0) return false;  // closes the connection
                                 sink.write(body->data() + offset, std::min(piece, body->size() - offset));
                                 return fault == Fault::kCut || WaitUnlessStopping(pause);
                               });
      // Returning here keeps set_content below from replacing the provider.
      return;
    }
    case Fault::kPng20000:
    case Fault::kPng30000:
    case Fault::kPng65535:
      // Whatever the address says, as a hostile server would.
      reply = {200, "image/jpeg", HostilePicture(fault)};
      break;
    case Fault::kNone:
      break;
  }
  res.status = reply.status;
  res.set_content(reply.body, reply.contentType);
}

}  // namespace standin
