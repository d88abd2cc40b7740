#pragma once
// The platform's HTTP client behind the session interface.
#include <memory>

#include "net/http_session.h"

namespace net {

// WinInet: agent "Corvantis" with the system's preconfigured access; "Accept: */*" and
// "User-Agent: Corvantis" added when not yet present; nothing written to the system's internet
// cache, no cookies looked up or kept; connect, send and receive time-outs of 5000 ms and no
// connect retries. The connection is kept while consecutive requests go to the same host and
// port.
std::unique_ptr<IHttpSession> CreateWinInetSession();

}  // namespace net
