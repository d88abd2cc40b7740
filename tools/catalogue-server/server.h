#pragma once
// The stand-in server on loopback: the catalogue's query address, the image servers' picture
// addresses (GET and POST), and, for tests, faults chosen per request and a log of every
// request received. The program's own server is a real program of its own (server/web).
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "catalogue.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace standin {

// What a test can ask of one answer:
//   html   a 500 answer with an HTML error page instead of XML
//   401    "401 Unauthorized"
//   slow   the head after a second, then the body in 16 pieces a quarter second apart
//   silent no answer at all until the client gives up
//   cut    the head announces the whole body, the connection closes after half of it
//   empty  "200 OK" with an empty body
//   drip   the head at once, then the body a byte every four seconds: each pause is within the
//          client's time-out, so only the client's own limit or its user ends the transfer
enum class Fault { kNone, kHtml, kDenied, kSlow, kSilent, kCut, kEmpty, kDrip, kPng20000, kPng30000, kPng65535 };
bool ParseFault(const std::string& name, Fault& fault);

struct Reply {
  int status = 200;
  std::string contentType;
  std::string body;
};

class CatalogueServer {
 public:
  // logPath: one line per request received ("" for none): the verb and target, then each
  // header as "Name: value", separated by tabs. silentSeconds: how long a silent answer waits.
  CatalogueServer(Catalogue catalogue, std::string logPath, int silentSeconds = 20);
  ~CatalogueServer();

  // Binds to the address and port (0: a free port chosen by the system); the port, or -1.
  int Bind(const std::string& host, int port);
  // Serves until Stop; false when it could not serve.
  bool Listen();
  // From any thread, also from a signal watcher; silent answers end at once.
  void Stop();

 private:
  struct FaultRule {
    Fault fault;
    int count;
    std::string match;  // part of the target, "" for any request
  };

  void Route();
  void Log(const httplib::Request& req);
  Fault TakeFault(const httplib::Request& req);
  void Deliver(const httplib::Request& req, httplib::Response& res, Reply reply);
  bool WaitUnlessStopping(int milliseconds);
  Reply Control(const httplib::Request& req);

  Catalogue m_catalogue;
  std::string m_logPath;
  int m_nSilentSeconds;
  std::unique_ptr<httplib::Server> m_server;
  int m_nPort = -1;

  std::mutex m_mutex;  // guards the members below and the log file
  std::condition_variable m_stopping;
  bool m_bStopping = false;
  std::deque<FaultRule> m_rules;
};

}  // namespace standin
