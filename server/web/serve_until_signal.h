#pragma once
// The life of a server program on Linux: it serves until SIGINT or SIGTERM arrives, or until
// a watched process (the script or test that started it) has ended. Used by corvantis-server
// and the stand-in catalogue server.
#include <signal.h>
#include <sys/types.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <functional>
#include <thread>

namespace serving {

// Call before any thread starts: the signals then reach only the wait in ServeUntilStopped.
inline sigset_t BlockStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

// Runs listen() (which blocks while serving) and calls stop() from a watcher thread once a
// signal arrives or watchPid (0: none) has ended. Returns what listen() returned.
inline bool ServeUntilStopped(const sigset_t& signals, long watchPid, const std::function<bool()>& listen,
                              const std::function<void()>& stop) {
  std::atomic<bool> listening{true};
  std::thread watcher([&] {
    const timespec second{1, 0};
    const auto gone = [watchPid] { return watchPid > 0 && kill(static_cast<pid_t>(watchPid), 0) != 0 && errno == ESRCH; };
    while (listening && sigtimedwait(&signals, nullptr, &second) <= 0 && !gone()) {
    }
    // A stop before the listening loop has begun would go unseen: repeat it until it ends.
    while (listening) {
      stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  const bool served = listen();
  listening = false;
  watcher.join();
  return served;
}

}  // namespace serving
