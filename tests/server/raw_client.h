#pragma once
// A client that speaks raw bytes to a loopback server: slow, oversized or half-sent
// requests, from any address of the loopback network (127.0.0.0/8), so one test can be
// many client addresses.
#include <string>

namespace server_testing {

class RawConnection {
 public:
  // Connects from `from` (a 127.x.y.z address) to 127.0.0.1:port; Open() says whether it did.
  RawConnection(int port, const std::string& from = "127.0.0.1");
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Open() const { return m_fd >= 0; }
  // False once the server has closed or reset the connection.
  bool Send(const std::string& bytes);
  // Everything the server sends until it closes the connection or `seconds` pass.
  std::string ReadAll(double seconds);
  // True when the server has closed its end (or reset it) within `seconds`.
  bool ClosedWithin(double seconds);

 private:
  int m_fd = -1;
};

// The status of an HTTP answer ("HTTP/1.1 429 ..." gives 429), or 0.
int StatusOf(const std::string& answer);

}  // namespace server_testing
