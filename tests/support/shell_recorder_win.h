#pragma once
// The web browser of the Wine prefix, replaced for one test by tools/shell-recorder: every
// address the shell is asked to open is recorded instead of opened.
#include <string>
#include <vector>

namespace testing_support {

class ShellRecorder {
 public:
  // Points Wine's browser setting at the recorder, with a record of this process's own.
  ShellRecorder();
  // Empties the setting again: no browser at all, as the test session has it.
  ~ShellRecorder();
  ShellRecorder(const ShellRecorder&) = delete;
  ShellRecorder& operator=(const ShellRecorder&) = delete;

  // The addresses recorded so far, in the order they arrived.
  std::vector<std::string> Addresses() const;
  // Waits until more than `count` addresses are there (the browser starts asynchronously);
  // the address number `count` (from 0), or "" after `ms` milliseconds without it.
  std::string WaitForAddress(size_t count, int ms = 10000) const;

 private:
  std::string record_;  // as this process reads it
};

}  // namespace testing_support
