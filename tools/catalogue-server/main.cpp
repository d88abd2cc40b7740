// catalogue-server: the stand-in catalogue, image and own server on loopback.
//   catalogue-server [--data FILE] [--host ADDRESS] [--port N] [--port-file FILE]
//                    [--log FILE] [--watch-pid PID] [--silent-seconds N]
//   catalogue-server [--data FILE] --picture NAME     writes the picture served for NAME
// --port 0 lets the system choose a free port; --port-file receives the port once the
// server listens. --watch-pid ends the server when that process is gone. SIGINT and SIGTERM
// end it too.
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "pictures.h"
#include "server.h"

namespace {

struct Options {
  std::string data = CATALOGUE_SERVER_DATA;
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string portFile;
  std::string log;
  long watchPid = 0;
  int silentSeconds = 20;
  std::string picture;
};

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (arg == "--data") o.data = value;
    else if (arg == "--host") o.host = value;
    else if (arg == "--port") o.port = std::atoi(value.c_str());
    else if (arg == "--port-file") o.portFile = value;
    else if (arg == "--log") o.log = value;
    else if (arg == "--watch-pid") o.watchPid = std::atol(value.c_str());
    else if (arg == "--silent-seconds") o.silentSeconds = std::atoi(value.c_str());
    else if (arg == "--picture") o.picture = value;
    else return false;
  }
  return o.port >= 0 && o.port <= 65535 && o.silentSeconds >= 0;
}

// Written under another name and renamed, so a reader never sees half a number.
bool WritePortFile(const std::string& path, int port) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << port << "\n";
    if (!out.flush()) return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

bool ProcessGone(long pid) { return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::cerr << "usage: catalogue-server [--data FILE] [--host ADDRESS] [--port N] [--port-file FILE] [--log FILE]\n"
                 "                        [--watch-pid PID] [--silent-seconds N] | --picture NAME\n";
    return 2;
  }
  try {
    standin::Catalogue catalogue = standin::Catalogue::FromFile(options.data);
    if (!options.picture.empty()) {
      std::cout << standin::PictureForName(catalogue, options.picture) << std::flush;
      return std::cout ? 0 : 1;
    }

    // Signals are taken by the watcher below only, not by the server's threads.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    const size_t albums = catalogue.Albums().size();
    standin::CatalogueServer server(std::move(catalogue), options.log, options.silentSeconds);
    const int port = server.Bind(options.host, options.port);
    if (port <= 0) {
      std::cerr << "catalogue-server: cannot listen on " << options.host << ":" << options.port << "\n";
      return 1;
    }
    if (!options.portFile.empty() && !WritePortFile(options.portFile, port)) {
      std::cerr << "catalogue-server: cannot write " << options.portFile << "\n";
      return 1;
    }
    std::cout << "catalogue-server: " << albums << " albums from " << options.data << " on http://" << options.host
              << ":" << port << "/" << std::endl;

    std::atomic<bool> listening{true};
    std::thread watcher([&] {
      const timespec second{1, 0};
      while (listening) {
        if (sigtimedwait(&signals, nullptr, &second) > 0) break;
        if (options.watchPid > 0 && ProcessGone(options.watchPid)) break;
      }
      // Until the listening loop has begun, a stop would go unseen.
      while (listening) {
        server.Stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
    const bool served = server.Listen();
    listening = false;
    watcher.join();
    return served ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "catalogue-server: " << e.what() << "\n";
    return 1;
  }
}
