#pragma once
// corvantis-server as a child process on a free loopback port, for the tests that must see
// the real program (killed in the middle of its work, or rendered by a browser) and for the
// load run.
#include <sys/types.h>

#include <string>
#include <vector>

namespace server_testing {

class ServerProcess {
 public:
  // Runs the program with the flags and "--port 0 --port-file DIR/port"; Port() is -1 when
  // it did not come up within ten seconds.
  ServerProcess(const std::string& program, const std::string& dir, const std::vector<std::string>& flags);
  // Ends it with SIGTERM unless it has ended.
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int Port() const { return m_nPort; }
  // Sends the signal and waits for the process to end; its wait status.
  int Signal(int signal);

 private:
  pid_t m_pid = -1;
  int m_nPort = -1;
};

}  // namespace server_testing
