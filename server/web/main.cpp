// corvantis-server: the program's own web server.
//   corvantis-server [--config FILE] [--host ADDRESS] [--port N] [--port-file FILE]
//                    [--base-path /DIR/] [--database FILE] [--release TEXT]
//                    [--download-link "TEXT | URL"]... [--store-host HOST] [--associate-tag TAG]
//                    [--image-host HOST] [--threads N] [--request-deadline SECONDS]
//                    [--connections-per-address N] [--access-log FILE] [--watch-pid PID]
// --port 0 lets the system choose a free port; --port-file receives it once the server
// listens. SIGINT and SIGTERM end the server after the requests in hand; so does the end of
// the process given by --watch-pid.
#include <iostream>

#include "base/files.h"
#include "config.h"
#include "serve_until_signal.h"
#include "server.h"
#include "store.h"

int main(int argc, char** argv) {
  own_server::Config config;
  std::string error;
  if (!own_server::ParseArguments(argc, argv, config, error) || !own_server::CheckConfig(config, error)) {
    std::cerr << "corvantis-server: " << error << "\n"
              << "usage: corvantis-server [--config FILE] [--host ADDRESS] [--port N] [--port-file FILE]\n"
                 "         [--base-path /DIR/] [--database FILE] [--release TEXT] [--download-link \"TEXT | URL\"]\n"
                 "         [--store-host HOST] [--associate-tag TAG] [--image-host HOST] [--threads N]\n"
                 "         [--request-deadline SECONDS] [--connections-per-address N] [--access-log FILE] [--watch-pid PID]\n";
    return 2;
  }

  if (config.release.size() != 4) {
    std::cerr << "corvantis-server: the program ignores a release text that is not four characters long: "
              << config.release << "\n";
  }

  const sigset_t signals = serving::BlockStopSignals();

  const std::unique_ptr<own_server::Store> store = own_server::Store::Open(config.database, error);
  if (!store) {
    std::cerr << "corvantis-server: " << error << "\n";
    return 1;
  }
  own_server::OwnServer server(config, *store);
  if (!server.LogReady()) {
    std::cerr << "corvantis-server: cannot open " << config.accessLog << "\n";
    return 1;
  }
  const int port = server.Bind();
  if (port <= 0) {
    std::cerr << "corvantis-server: cannot listen on " << config.host << ":" << config.port << "\n";
    return 1;
  }
  if (!config.portFile.empty() && !files::ReplaceFileContents(config.portFile, std::to_string(port) + "\n")) {
    std::cerr << "corvantis-server: cannot write " << config.portFile << "\n";
    return 1;
  }
  std::cout << "corvantis-server: http://" << config.host << ":" << port << config.basePath << " (reports in "
            << config.database << ")" << std::endl;

  return serving::ServeUntilStopped(signals, config.watchPid, [&] { return server.Listen(); }, [&] { server.Stop(); })
             ? 0
             : 1;
}
