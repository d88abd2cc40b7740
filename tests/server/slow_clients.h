#pragma once
// The slow-client run both of our servers must hold under: 40 clients that send a request's
// head one header line every 3 seconds, each from its own loopback address and connecting
// again whenever the server closes it, while a normal client asks once a second.
#include <functional>
#include <string>

namespace server_testing {

struct SlowClientRun {
  int asked = 0;
  int answered = 0;         // within a second, and as `answeredWell` wanted
  int slowConnections = 0;  // made by the slow clients, reconnections included
};

// `requestLine` opens each slow client's request ("GET /path HTTP/1.1\r\n"); `request` is the
// normal client's whole request, sent from 127.0.0.2 once a second for `seconds` seconds.
SlowClientRun RunSlowClients(int port, const std::string& requestLine, const std::string& request,
                             const std::function<bool(const std::string& answer)>& answeredWell, int seconds = 30);

}  // namespace server_testing
