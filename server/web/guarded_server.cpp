/*
 * Guards an httplib server against slow or crowding clients. httplib's accepting thread hands each
 * socket to process_and_close_socket, which counts it against its address and queues it in
 * incoming_. A single gatherer thread polls every queued socket plus the wake_ eventfd, appends
 * the bytes that arrive, and asks ExamineRequest when a request is whole. A whole request moves to
 * a worker, which serves it from memory through RequestStream and hands the connection back for
 * its next request. mutex_ guards stopping_, incoming_ and perAddress_, the state shared by the
 * accepting, gathering and serving threads; End stops the gatherer before the workers.
 */
#include "guarded_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

namespace serving {

namespace {

using Clock = std::chrono::steady_clock;

// After an answer of the gatherer's own the connection is drained this long before it is
// closed: closing with unread bytes would reset it and could destroy the answer in flight.
constexpr auto kLinger = std::chrono::seconds(1);

// Header names compare without regard to case; the cast to unsigned char keeps std::tolower
// defined for bytes above 0x7F.
bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Strips only spaces and tabs, the whitespace allowed around a header value: "  12 \t" gives "12".
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Digits only, so a sign, an inner space or an empty value fails. At most 18 digits keeps the
// value below 10^18, so the running product cannot overflow a 64-bit size_t.
bool ParseLength(std::string_view text, size_t& length) {
  if (text.empty() || text.size() > 18) return false;
  length = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    length = length * 10 + static_cast<size_t>(c - '0');
  }
  return true;
}

Gathered Refused(int status) { return {Gathered::kRefused, 0, status}; }

// When getpeername fails, address and port keep their earlier values; for a family other than IPv4
// or IPv6, address becomes empty. The address is the key that connections are counted under.
void PeerOf(socket_t sock, std::string& address, int& port) {
  sockaddr_storage peer{};
  socklen_t size = sizeof peer;
  char text[INET6_ADDRSTRLEN] = "";
  if (getpeername(sock, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return;
  if (peer.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&peer);
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    port = ntohs(in->sin_port);
  } else if (peer.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&peer);
    inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
    port = ntohs(in6->sin6_port);
  }
  address = text;
}

// Clamped to 0..1000 ms, so a deadline already passed makes poll return at once and a deadline
// 2500 ms away still waits only 1000.
int MillisecondsUntil(Clock::time_point when, Clock::time_point now) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - now).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 1000));
}

}  // namespace

// Example: "POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nab" has a 38-byte head, so it stays
// kIncomplete until three more bytes arrive and then is kComplete with length 43; any later bytes
// belong to the next request.
Gathered ExamineRequest(std::string_view bytes, const Guards& guards) {
  const size_t end = bytes.find("\r\n\r\n");
  if (end == std::string_view::npos) return bytes.size() > guards.headBytes ? Refused(431) : Gathered{};
  const size_t headLength = end + 4;
  if (headLength > guards.headBytes) return Refused(431);
  // Only a body of a stated length is taken: a chunked one could trickle without end.
  const std::string_view head = bytes.substr(0, end);
  bool stated = false;
  size_t length = 0;
  // Starts at the first CRLF, which skips the request line; the last header line runs to the end
  // of head, because the blank line was already cut off.
  for (size_t at = head.find("\r\n"); at != std::string_view::npos;) {
    at += 2;
    const size_t next = head.find("\r\n", at);
    const std::string_view line = head.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at);
    at = next;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, colon), value = Trim(line.substr(colon + 1));
    // Any Transfer-Encoding header is refused, whatever its value.
    if (EqualNoCase(name, "Transfer-Encoding")) return Refused(411);
    if (!EqualNoCase(name, "Content-Length")) continue;
    size_t n = 0;
    // Repeated Content-Length headers must agree: 5 and then 6 gives 400.
    if (!ParseLength(value, n) || (stated && n != length)) return Refused(400);
    stated = true;
    length = n;
  }
  // With no Content-Length the body length stays 0, so the request is complete as soon as its head
  // is.
  if (length > guards.bodyBytes) return Refused(413);
  if (bytes.size() < headLength + length) return {};
  return {Gathered::kComplete, headLength + length, 0};
}

// A whole request, read from memory; the answer goes out on the connection.
class GuardedServer::RequestStream : public httplib::Stream {
 public:
  // c_ refers to the connection owned by Serve, which outlives the stream; httplib's write timeout
  // is turned into milliseconds.
  RequestStream(const Connection& c, std::string request, time_t writeSeconds)
      : c_(c), request_(std::move(request)), writeMilliseconds_(static_cast<int>(writeSeconds * 1000)) {}

  // Reads come only from the copied request, so httplib never waits on the socket while it parses.
  bool is_readable() const override { return at_ < request_.size(); }
  bool is_writable() const override { return WaitWritable(writeMilliseconds_); }
  ssize_t read(char* ptr, size_t size) override {
    const size_t n = std::min(size, request_.size() - at_);
    request_.copy(ptr, n, at_);
    at_ += n;
    return static_cast<ssize_t>(n);
  }
  using httplib::Stream::write;
  // The socket is non-blocking: each send takes what fits, and on EAGAIN the loop waits for
  // writability within a single deadline for the whole buffer, so a client that stops reading
  // frees the worker. A zero send or any other error gives -1.
  ssize_t write(const char* ptr, size_t size) override {
    const auto deadline = Clock::now() + std::chrono::milliseconds(writeMilliseconds_);
    for (size_t sent = 0; sent < size;) {
      const ssize_t n = ::send(c_.sock, ptr + sent, size - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN) {
        const auto now = Clock::now();
        if (now >= deadline || !WaitWritable(static_cast<int>(
                                   std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()))) {
          return -1;
        }
      } else {
        return -1;
      }
    }
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = c_.address;
    port = c_.port;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage local{};
    socklen_t size = sizeof local;
    char text[INET6_ADDRSTRLEN] = "";
    if (getsockname(c_.sock, reinterpret_cast<sockaddr*>(&local), &size) != 0) return;
    const bool v4 = local.ss_family == AF_INET;
    const void* address = v4 ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(&local)->sin_addr)
                             : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(&local)->sin6_addr);
    inet_ntop(local.ss_family, address, text, sizeof text);
    ip = text;
    port = ntohs(v4 ? reinterpret_cast<const sockaddr_in*>(&local)->sin_port
                    : reinterpret_cast<const sockaddr_in6*>(&local)->sin6_port);
  }
  socket_t socket() const override { return c_.sock; }

 private:
  // True only when poll reports POLLOUT within the wait; a timeout or an error gives false.
  bool WaitWritable(int milliseconds) const {
    pollfd p{c_.sock, POLLOUT, 0};
    return ::poll(&p, 1, milliseconds) == 1 && (p.revents & POLLOUT);
  }

  const Connection& c_;
  std::string request_;
  size_t at_ = 0;
  const int writeMilliseconds_;
};

// httplib makes a task queue for each listening run, hands it each accepted connection from
// the accepting thread and shuts it down when listening ends. The hand-over to the gatherer
// is quick and never blocks, so it runs right there; the queue's life is the gatherer's.
class GuardedServer::ListeningQueue : public httplib::TaskQueue {
 public:
  explicit ListeningQueue(GuardedServer& server) : server_(server) { server_.Begin(); }
  void enqueue(std::function<void()> fn) override { fn(); }
  // Ending the listening run stops the gatherer and then the serving threads.
  void shutdown() override { server_.End(); }

 private:
  GuardedServer& server_;
};

// The eventfd is non-blocking so Gather can read it even when nothing was signalled;
// new_task_queue makes httplib use ListeningQueue, which ties Begin and End to each listening run.
GuardedServer::GuardedServer(const Guards& guards) : guards_(guards), wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  new_task_queue = [this] { return new ListeningQueue(*this); };
}

// End returns at once if listening already ended, because the gatherer is then not joinable; the
// eventfd is closed only after the gatherer has stopped using it.
GuardedServer::~GuardedServer() {
  End();
  ::close(wake_);
}

void GuardedServer::Begin() {
  stopping_ = false;
  workers_ = std::make_unique<httplib::ThreadPool>(static_cast<size_t>(guards_.threads));
  gatherer_ = std::thread([this] { Gather(); });
}

// The order matters. stopping_ is set under the lock so the gatherer and HandBack both see it. The
// eventfd write wakes a gatherer blocked in poll, and the workers shut down only after the
// gatherer has joined. Requests that workers finish afterwards find stopping_ set, so their
// connections are closed.
void GuardedServer::End() {
  if (!gatherer_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t woken = ::write(wake_, &one, sizeof one);
  gatherer_.join();
  workers_->shutdown();
  workers_.reset();
}

// listen on the already listening socket only raises its backlog of pending connections to 512.
bool GuardedServer::DeepenBacklog() { return ::listen(svr_sock_, 512) == 0; }

// Returns true without closing sock: the Connection now owns it. Non-blocking mode lets the
// gatherer's recv and RequestStream's send return instead of waiting.
bool GuardedServer::process_and_close_socket(socket_t sock) {
  auto c = std::make_unique<Connection>();
  c->sock = sock;
  PeerOf(sock, c->address, c->port);
  ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
  const auto now = Clock::now();
  c->deadline = now + std::chrono::seconds(guards_.requestSeconds);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // operator[] starts a new address at 0. With connectionsPerAddress 16 and 16 connections open,
    // the 17th is not admitted and gets 429.
    int& open = perAddress_[c->address];
    c->admitted = open < guards_.connectionsPerAddress;
    if (c->admitted) ++open;
  }
  // A refused connection still goes to the gatherer to be drained through the linger; admitted
  // stays false, so Close leaves the count alone.
  if (!c->admitted) Answer(*c, 429, "Too Many Requests", now);
  HandBack(std::move(c));
  return true;
}

// While stopping, the connection is not queued: c still owns it and it is closed here. Otherwise
// it was moved into incoming_, and the eventfd write wakes the gatherer to take it.
void GuardedServer::HandBack(std::unique_ptr<Connection> c) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!stopping_) {
      incoming_.push_back(std::move(c));
    }
  }
  if (c) return Close(*c);
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t woken = ::write(wake_, &one, sizeof one);
}

// Only admitted connections were counted, so only they are subtracted. An entry is erased at zero,
// which keeps perAddress_ to addresses that have connections open.
void GuardedServer::Close(Connection& c) {
  ::close(c.sock);
  if (!c.admitted) return;
  std::lock_guard<std::mutex> lock(mutex_);
  const auto open = perAddress_.find(c.address);
  if (open != perAddress_.end() && --open->second <= 0) perAddress_.erase(open);
}

// Returns true while the peer may still send: after EAGAIN, after the read limit per call, or once
// the bytes exceed limit. A recv of 0 (the peer closed) or any error other than EINTR or EAGAIN
// gives false. While closing, the bytes are read and dropped.
bool GuardedServer::Receive(Connection& c, size_t limit) {
  // A few reads at a time: a fast sender must not keep the gatherer from the others.
  char buffer[4096];
  for (int reads = 0; reads < 16; ++reads) {
    const ssize_t n = ::recv(c.sock, buffer, sizeof buffer, 0);
    if (n > 0) {
      if (!c.closing) c.bytes.append(buffer, static_cast<size_t>(n));
      if (c.bytes.size() > limit) break;  // more than any request may hold: refused next
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return n < 0 && errno == EAGAIN;
    }
  }
  return true;
}

// Content-Length counts the reason plus the newline after it: "Too Many Requests" is 17 bytes, so
// 18. The send is one non-blocking attempt, and SHUT_WR ends the answer. Whatever the client still
// sends is then discarded until the linger ends.
void GuardedServer::Answer(Connection& c, int status, const char* reason, TimePoint now) {
  char answer[256];
  const int n = std::snprintf(answer, sizeof answer,
                              "HTTP/1.1 %d %s\r\nContent-Type: text/plain\r\nContent-Length: %zu\r\n"
                              "Connection: close\r\n\r\n%s\n",
                              status, reason, std::char_traits<char>::length(reason) + 1, reason);
  [[maybe_unused]] const ssize_t sent = ::send(c.sock, answer, static_cast<size_t>(n), MSG_NOSIGNAL | MSG_DONTWAIT);
  ::shutdown(c.sock, SHUT_WR);
  c.closing = true;
  c.bytes.clear();
  c.deadline = now + kLinger;
}

// c stays set (true) while the connection remains with the gatherer, and becomes null (false) once
// it is handed to a worker or closed; Gather removes the nulls.
bool GuardedServer::Advance(std::unique_ptr<Connection>& c, TimePoint now) {
  if (c->closing) {
    if (now < c->deadline) return true;
  } else {
    const Gathered gathered = ExamineRequest(c->bytes, guards_);
    if (gathered.kind == Gathered::kComplete) {
      // std::function needs a copyable callable, so the unique_ptr cannot be captured; Serve takes
      // ownership of the raw pointer again.
      Connection* const raw = c.release();
      workers_->enqueue([this, raw, length = gathered.length] { Serve(std::unique_ptr<Connection>(raw), length); });
      return false;
    }
    if (gathered.kind == Gathered::kRefused) {
      static const std::map<int, const char*> reasons = {
          {400, "Bad Request"}, {411, "Length Required"}, {413, "Payload Too Large"}, {431, "Request Header Fields Too Large"}};
      // ExamineRequest refuses only with the four statuses listed, so at() finds each one.
      Answer(*c, gathered.status, reasons.at(gathered.status), now);
      return true;
    }
    if (now < c->deadline) return true;
    // A kept-alive connection that stays silent is simply closed.
    if (!c->bytes.empty()) {
      Answer(*c, 408, "Request Timeout", now);
      return true;
    }
  }
  // Reached when the linger is over, or when the deadline of a connection that sent nothing has
  // passed.
  Close(*c);
  c.reset();
  return false;
}

// Each pass takes the connections handed over, advances them, polls them with wake_ at index 0,
// reads what arrived and advances again. polled[i + 1] matches waiting[i] because waiting does not
// change between building polled and reading it.
void GuardedServer::Gather() {
  const size_t limit = guards_.headBytes + guards_.bodyBytes;
  std::vector<std::unique_ptr<Connection>> waiting;
  std::vector<pollfd> polled;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) break;
      for (auto& c : incoming_) waiting.push_back(std::move(c));
      incoming_.clear();
    }
    auto now = Clock::now();
    // A connection handed back may already hold its next request.
    for (auto& c : waiting) Advance(c, now);
    waiting.erase(std::remove(waiting.begin(), waiting.end(), nullptr), waiting.end());

    polled.assign(1, pollfd{wake_, POLLIN, 0});
    // Waits at most a second and no later than the nearest deadline, so deadlines expire on time
    // even when no byte arrives.
    int timeout = 1000;
    for (const auto& c : waiting) {
      polled.push_back(pollfd{c->sock, POLLIN, 0});
      timeout = std::min(timeout, MillisecondsUntil(c->deadline, now));
    }
    // A poll failure other than an interrupt ends the loop, and every connection still held is
    // closed below.
    if (::poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR) break;
    uint64_t wakes = 0;
    // Reading resets the eventfd counter so the next poll does not wake at once.
    [[maybe_unused]] const ssize_t read = ::read(wake_, &wakes, sizeof wakes);

    now = Clock::now();
    for (size_t i = 0; i < waiting.size(); ++i) {
      // Connections without events are not read; a peer that closed or failed is closed before the
      // Advance pass.
      if (polled[i + 1].revents == 0 || Receive(*waiting[i], limit)) continue;
      Close(*waiting[i]);
      waiting[i].reset();
    }
    for (auto& c : waiting) {
      if (c) Advance(c, now);
    }
    waiting.erase(std::remove(waiting.begin(), waiting.end(), nullptr), waiting.end());
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& c : incoming_) waiting.push_back(std::move(c));
    incoming_.clear();
  }
  for (auto& c : waiting) Close(*c);
}

// Runs on a worker. The request's bytes are copied into the stream and erased from c->bytes,
// leaving any pipelined request for the gatherer. The connection is closed if httplib fails or
// closes it, if keep_alive_max_count_ requests have been served, or if the server is stopping;
// otherwise it gets a fresh deadline and goes back.
void GuardedServer::Serve(std::unique_ptr<Connection> c, size_t length) {
  RequestStream stream(*c, c->bytes.substr(0, length), write_timeout_sec_);
  c->bytes.erase(0, length);
  bool last = ++c->served >= keep_alive_max_count_;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    last = last || stopping_;
  }
  bool closed = false;
  if (!process_request(stream, last, closed, nullptr) || closed || last) return Close(*c);
  c->deadline = Clock::now() + std::chrono::seconds(guards_.requestSeconds);
  HandBack(std::move(c));
}

}  // namespace serving
