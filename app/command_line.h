#pragma once
// The program's command-line switches, written after "/" or "-" in any letter case:
// RegServer or Register, UnregServer or Unregister, Embedding, Automation. Anything
// else (a file name, unknown switches) is ignored.
#include <string>
#include <vector>

struct CommandLineInfo {
  enum class Action { kRun, kRegister, kUnregister };
  Action action = Action::kRun;  // the last registration switch wins
  bool embedding = false;
  bool automation = false;
};

// The arguments after the program's name.
CommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments);
