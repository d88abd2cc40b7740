#pragma once
// The program's command-line switches, written after "/" or "-" in any letter case:
// RegServer or Register, UnregServer or Unregister, RegServerPerUser, UnregServerPerUser,
// Embedding, Automation. Anything else (a file name, unknown switches) is ignored.
#include <string>
#include <vector>

// Where the COM registration goes. The machine's classes serve every account but need
// administrator rights; an account without them registers for itself (the per-user
// installer's choice), which the other accounts of the machine do not see.
enum class RegistrationScope { kMachine, kUser };

struct CommandLineInfo {
  enum class Action { kRun, kRegister, kUnregister };
  Action action = Action::kRun;  // the last registration switch wins, with its scope
  RegistrationScope scope = RegistrationScope::kMachine;
  bool embedding = false;
  bool automation = false;
};

// The arguments after the program's name.
CommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments);
