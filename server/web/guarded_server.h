#pragma once
// An httplib server that no client can hold. Every connection's request is gathered whole
// (head and body) by one thread that waits on all of them at once, within a deadline however
// slowly its bytes trickle in; only a complete request takes one of the serving threads. One
// client address holds at most a few connections at once; more are refused at once. Used by
// corvantis-server, and meant for any other server of ours that faces the open internet.
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace serving {

struct Guards {
  int threads = 32;                 // complete requests served at once
  int requestSeconds = 5;           // a whole request, from its first byte (or the connection)
  int connectionsPerAddress = 16;   // open at once from one client address
  size_t headBytes = 16 * 1024;     // request line and headers
  size_t bodyBytes = 16 * 1024;
};

// What the bytes received so far make of a request.
struct Gathered {
  enum Kind { kIncomplete, kComplete, kRefused } kind = kIncomplete;
  size_t length = 0;  // kComplete: the request's bytes (head and body)
  int status = 0;     // kRefused: the answer's status
};
Gathered ExamineRequest(std::string_view bytes, const Guards& guards);

class GuardedServer : public httplib::Server {
 public:
  explicit GuardedServer(const Guards& guards);
  ~GuardedServer() override;

  // httplib listens with a backlog of 5: a crowd connecting at once would have its surplus
  // dropped and retried a second later. Call after binding.
  bool DeepenBacklog();

 private:
  using TimePoint = std::chrono::steady_clock::time_point;
  struct Connection {
    socket_t sock;
    std::string address;
    int port = 0;
    bool admitted = false;  // counts against its address
    bool closing = false;   // answered by the gatherer: drained, then closed
    std::string bytes;      // received, not yet served
    TimePoint deadline;
    size_t served = 0;
  };
  class RequestStream;

  class ListeningQueue;

  // Listening begins: the gatherer and the serving threads start.
  void Begin();
  // Listening has ended: the connections still gathering are closed, the complete requests
  // in hand are answered, then the threads end.
  void End();
  bool process_and_close_socket(socket_t sock) override;
  void Gather();
  // Reads what has arrived; false once the peer has closed or failed.
  static bool Receive(Connection& c, size_t limit);
  // Hands a complete request to a serving thread, refuses it, or leaves it waiting.
  bool Advance(std::unique_ptr<Connection>& c, TimePoint now);
  void Answer(Connection& c, int status, const char* reason, TimePoint now);
  void Serve(std::unique_ptr<Connection> c, size_t length);
  void HandBack(std::unique_ptr<Connection> c);
  void Close(Connection& c);

  const Guards guards_;
  const int wake_;  // eventfd: a connection was handed to the gatherer, or stopping

  std::mutex mutex_;
  bool stopping_ = false;
  std::vector<std::unique_ptr<Connection>> incoming_;
  std::map<std::string, int> perAddress_;

  // While listening.
  std::unique_ptr<httplib::TaskQueue> workers_;
  std::thread gatherer_;
};

}  // namespace serving
