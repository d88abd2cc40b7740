#include "tests/support/accepted_sockets.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>

namespace testing_support {

std::vector<bool> NoDelayOfAcceptedConnections(int port) {
  std::vector<bool> found;
  // Both ends live in this process; the server's end is the one whose local port is the
  // server's and that is not listening.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::atoi(entry.path().filename().c_str());
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0 || address.sin_family != AF_INET ||
        ntohs(address.sin_port) != port) {
      continue;
    }
    int listening = 0, noDelay = 0;
    socklen_t optionSize = sizeof(int);
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &optionSize) != 0 || listening) continue;
    optionSize = sizeof(int);
    found.push_back(getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &optionSize) == 0 && noDelay != 0);
  }
  return found;
}

}  // namespace testing_support
