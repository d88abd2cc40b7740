/*
 * Runs the server program as a child process and learns its port from a file the program writes.
 * The constructor passes port 0 with a port file, then reads that file every 10 ms, up to 1000
 * times. Signal kills and reaps the child and sets the pid to -1, so the destructor does nothing
 * after it.
 */
#include "tests/server/server_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace server_testing {

ServerProcess::ServerProcess(const std::string& program, const std::string& dir, const std::vector<std::string>& flags) {
  const std::string portFile = dir + "/port";
  std::remove(portFile.c_str());  // one left by an earlier run in the same folder
  std::vector<std::string> args = {program, "--port", "0", "--port-file", portFile};
  args.insert(args.end(), flags.begin(), flags.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  m_pid = fork();
  if (m_pid == 0) {
    execv(program.c_str(), argv.data());
    // Reached only if execv failed. The child must not return into the parent's code, and 127 is
    // the status that the parent's waitpid then sees.
    _exit(127);
  }
  for (int i = 0; i < 1000 && m_pid > 0; ++i) {
    std::ifstream in(portFile);
    if (in >> m_nPort) return;
    // A child that has already exited will never write the port, so the wait stops early and
    // Port() stays -1.
    if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
      m_pid = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  m_nPort = -1;
}

ServerProcess::~ServerProcess() {
  if (m_pid > 0) Signal(SIGTERM);
}

int ServerProcess::Signal(int signal) {
  int status = -1;
  if (m_pid <= 0) return status;
  kill(m_pid, signal);
  waitpid(m_pid, &status, 0);
  m_pid = -1;
  return status;
}

}  // namespace server_testing
