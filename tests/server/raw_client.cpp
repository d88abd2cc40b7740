/*
 * Implements the raw loopback client on a POSIX TCP socket bound to a chosen source address. Every
 * write and read is bounded by poll timeouts, so a server that stalls cannot hang a test. The
 * constructor binds and connects, or leaves the descriptor at -1. Send, ReadAll and ClosedWithin
 * all work on that descriptor, and StatusOf reads the status code out of whatever ReadAll
 * returned.
 */
#include "tests/server/raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace server_testing {

namespace {

using Clock = std::chrono::steady_clock;

// Clamps to zero because poll treats a negative timeout as waiting forever; once the deadline has
// passed, poll returns at once.
int MillisecondsLeft(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

Clock::time_point After(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

RawConnection::RawConnection(int port, const std::string& from) {
  m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<uint16_t>(port));
  // Binding before connect picks the source address, with port 0 letting the kernel choose the
  // local port. Any failed step closes the socket and sets the descriptor to -1, so Open() reports
  // false.
  if (m_fd < 0 || inet_pton(AF_INET, from.c_str(), &local.sin_addr) != 1 ||
      inet_pton(AF_INET, "127.0.0.1", &server.sin_addr) != 1 ||
      ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(m_fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }
}

RawConnection::~RawConnection() {
  if (m_fd >= 0) ::close(m_fd);
}

bool RawConnection::Send(const std::string& bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    // Bounded: a server that stops reading must not hold the test.
    pollfd p{m_fd, POLLOUT, 0};
    // Each chunk waits at most 5000 ms for room in the send buffer; a timeout or an error ends the
    // send with false.
    if (::poll(&p, 1, 5000) != 1 || !(p.revents & POLLOUT)) return false;
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE, so Send
    // can report false rather than killing the test.
    const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

std::string RawConnection::ReadAll(double seconds) {
  std::string answer;
  const auto end = After(seconds);
  char buffer[4096];
  for (;;) {
    pollfd p{m_fd, POLLIN, 0};
    // A timeout, an error, a close (recv returns 0) or a reset all end the read; the bytes
    // gathered so far are returned.
    if (::poll(&p, 1, MillisecondsLeft(end)) != 1) break;
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    answer.append(buffer, static_cast<size_t>(n));
  }
  return answer;
}

bool RawConnection::ClosedWithin(double seconds) {
  const auto end = After(seconds);
  char buffer[4096];
  for (;;) {
    pollfd p{m_fd, POLLIN, 0};
    // Data still arriving is read and dropped; only end of stream or an error counts as closed,
    // and a timeout gives false.
    if (::poll(&p, 1, MillisecondsLeft(end)) != 1) return false;
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (n <= 0) return true;
  }
}

int StatusOf(const std::string& answer) {
  // In "HTTP/1.1 429 Too Many" the status occupies bytes 9 to 11, and the length check guarantees
  // that those three bytes exist; atoi gives 0 when they are not digits.
  if (answer.rfind("HTTP/1.", 0) != 0 || answer.size() < 12) return 0;
  return std::atoi(answer.substr(9, 3).c_str());
}

}  // namespace server_testing
