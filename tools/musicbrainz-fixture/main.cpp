// musicbrainz-fixture: the stand-in MusicBrainz web service and Cover Art Archive on loopback.
//   musicbrainz-fixture [--data DIR] [--host ADDRESS] [--port N] [--port-file FILE] [--log FILE]
//                       [--watch-pid PID]
// --data is the folder of the real answers (../shared/testdata/musicbrainz); --port 0 lets the
// system choose a free port, which --port-file receives once the server listens.
#include <cstdlib>
#include <iostream>
#include <string>

#include "base/files.h"
#include "fixture.h"
#include "server/web/serve_until_signal.h"

int main(int argc, char** argv) {
  std::string data = MUSICBRAINZ_DATA, host = "127.0.0.1", portFile, log;
  int port = 8082;
  long watchPid = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--data") data = value;
    else if (flag == "--host") host = value;
    else if (flag == "--port") port = std::atoi(value.c_str());
    else if (flag == "--port-file") portFile = value;
    else if (flag == "--log") log = value;
    else if (flag == "--watch-pid") watchPid = std::atol(value.c_str());
    else argc = -1;
  }
  if (argc < 0 || argc % 2 == 0 || port < 0 || port > 65535) {
    std::cerr << "usage: musicbrainz-fixture [--data DIR] [--host ADDRESS] [--port N] [--port-file FILE] [--log FILE]\n"
                 "                           [--watch-pid PID]\n";
    return 2;
  }
  const sigset_t signals = serving::BlockStopSignals();
  standin::MusicBrainzFixture fixture(data, log);
  if (!fixture.Loaded()) {
    std::cerr << "musicbrainz-fixture: no answers in " << data << "/ws2-json\n";
    return 1;
  }
  const int bound = fixture.Bind(host, port);
  if (bound <= 0 || (!portFile.empty() && !files::ReplaceFileContents(portFile, std::to_string(bound) + "\n"))) {
    std::cerr << "musicbrainz-fixture: cannot listen on " << host << ":" << port << " or write the port file\n";
    return 1;
  }
  std::cout << "musicbrainz-fixture: http://" << host << ":" << bound << "/ws/2/ and /release/" << std::endl;
  return serving::ServeUntilStopped(signals, watchPid, [&] { return fixture.Listen(); }, [&] { fixture.Stop(); }) ? 0 : 1;
}
