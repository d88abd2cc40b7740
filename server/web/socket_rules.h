#pragma once
// How every server of ours listens on its socket. Used by corvantis-server and the stand-in
// catalogue server.
#include <httplib.h>

namespace serving {

inline void ApplySocketRules(httplib::Server& server) {
  // httplib's default lets a second server share the port (SO_REUSEPORT); refuse a busy one.
  server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // An answer goes out in two writes, head then body: with Nagle's rule the body would wait
  // for the client's delayed acknowledgement of the head (about 40 ms on a kept-alive
  // connection). Set on the listening socket; Linux hands it to every accepted connection.
  server.set_tcp_nodelay(true);
}

}  // namespace serving
