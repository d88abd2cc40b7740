#pragma once
// The HTTP client under the download worker, behind one small interface: the worker's queue
// logic stays portable and is tested natively; WinInet lives in wininet_session_win.cpp.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace net {

// Where one request goes: http://host:port followed by the object (path and query).
struct HttpTarget {
  std::string host;
  uint16_t port = 80;
  std::string object = "/";

  bool SameServer(const HttpTarget& other) const { return host == other.host && port == other.port; }
};

// Splits an absolute "http://host[:port][/path][?query]" address. False for any other scheme,
// a missing host, a port outside 1-65535, user information, spaces or control characters.
bool SplitHttpUrl(std::string_view url, HttpTarget& target);

// The answer to one request, read in blocks.
class IHttpAnswer {
 public:
  virtual ~IHttpAnswer() = default;
  virtual int Status() const = 0;
  // Fills up to `size` bytes and returns how many; 0 once the whole body has arrived; -1 when
  // the transfer failed (time-out, reset) or the body ended before its announced length.
  virtual int Read(char* buffer, int size) = 0;
};

// One per downloader, used by one thread at a time. Answers must be released before it.
class IHttpSession {
 public:
  virtual ~IHttpSession() = default;
  // Sends one request, GET or POST with an empty body, with the program's agent and headers.
  // Null when no answer came (refused, time-out, reset) or the session is cancelled.
  virtual std::unique_ptr<IHttpAnswer> Send(const HttpTarget& target, bool post) = 0;
  // From any thread: ends the request in progress from this side, so that its Send or Read
  // fails now rather than when the server goes on, and fails every Send until Resume.
  virtual void Cancel() = 0;
  virtual void Resume() = 0;
};

}  // namespace net
