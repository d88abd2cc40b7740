// corvantis-gateway: answers the program's catalogue requests from MusicBrainz and the Cover
// Art Archive (docs/gateway.md).
//   corvantis-gateway [--config FILE] [--host ADDRESS] [--port N] [--port-file FILE]
//                     [--database FILE] [--musicbrainz-base URL] [--cover-art-base URL]
//                     [--contact TEXT] [--upstream-log FILE] [--watch-pid PID] [...]
// Every setting of the configuration file is also a flag. SIGINT and SIGTERM end the
// gateway; so does the end of the process given by --watch-pid.
#include <iostream>

#include "base/files.h"
#include "cache.h"
#include "config.h"
#include "gateway.h"
#include "server/web/serve_until_signal.h"

int main(int argc, char** argv) {
  gateway::Config config;
  std::string error;
  if (!gateway::ParseArguments(argc, argv, config, error) || !gateway::CheckConfig(config, error)) {
    std::cerr << "corvantis-gateway: " << error << "\n"
              << "usage: corvantis-gateway [--config FILE] [--SETTING VALUE]... (docs/gateway.md)\n";
    return 2;
  }
  const sigset_t signals = serving::BlockStopSignals();
  const std::unique_ptr<gateway::Cache> cache = gateway::Cache::Open(config.database, config.cacheMaxBytes, error);
  if (!cache) {
    std::cerr << "corvantis-gateway: " << error << "\n";
    return 1;
  }
  gateway::Gateway server(config, *cache);
  const int port = server.Bind();
  if (port <= 0) {
    std::cerr << "corvantis-gateway: cannot listen on " << config.host << ":" << config.port << "\n";
    return 1;
  }
  if (!config.portFile.empty() && !files::ReplaceFileContents(config.portFile, std::to_string(port) + "\n")) {
    std::cerr << "corvantis-gateway: cannot write " << config.portFile << "\n";
    return 1;
  }
  std::cout << "corvantis-gateway: http://" << config.host << ":" << port << "/onca/xml3 from " << config.musicbrainzBase
            << " and " << config.coverArtBase << " (cache in " << config.database << ")" << std::endl;
  return serving::ServeUntilStopped(signals, config.watchPid, [&] { return server.Listen(); }, [&] { server.Stop(); }) ? 0 : 1;
}
