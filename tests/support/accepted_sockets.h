#pragma once
// The server's end of connections to a loopback server running in the test's own process.
#include <vector>

namespace testing_support {

// TCP_NODELAY of every connection that the server listening on `port` in this process has
// accepted (its listening socket left out): one entry per open connection.
std::vector<bool> NoDelayOfAcceptedConnections(int port);

}  // namespace testing_support
