/*
 * Checks how ParseCommandLine reduces an argument list to one action, a registration scope and two
 * independent flags, embedding and automation.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

using Action = CommandLineInfo::Action;
constexpr RegistrationScope kMachine = RegistrationScope::kMachine;
constexpr RegistrationScope kUser = RegistrationScope::kUser;

TEST(CommandLine, Switches) {
  struct Case {
    std::vector<std::string> arguments;
    Action action;
    RegistrationScope scope;
    bool embedding;
    bool automation;
  };
  // A switch needs a single leading / or -, must match its whole name in any case, and an unknown
  // name or plain argument changes nothing. Register and unregister switches overwrite each other,
  // so the last one sets both the action and the scope: /RegServerPerUser then /UnregServer ends
  // as a machine-wide unregister. With none of them the result is run, machine-wide.
  const Case cases[] = {
      {{}, Action::kRun, kMachine, false, false},
      {{"/RegServer"}, Action::kRegister, kMachine, false, false},
      {{"-regserver"}, Action::kRegister, kMachine, false, false},
      {{"/Register"}, Action::kRegister, kMachine, false, false},
      {{"-UnregServer"}, Action::kUnregister, kMachine, false, false},
      {{"/UNREGISTER"}, Action::kUnregister, kMachine, false, false},
      {{"/RegServerPerUser"}, Action::kRegister, kUser, false, false},
      {{"-unregserverperuser"}, Action::kUnregister, kUser, false, false},
      {{"-Embedding"}, Action::kRun, kMachine, true, false},
      {{"/Automation"}, Action::kRun, kMachine, false, true},
      {{"/RegServer", "/UnregServer"}, Action::kUnregister, kMachine, false, false},  // the last one wins
      {{"/RegServerPerUser", "/UnregServer"}, Action::kUnregister, kMachine, false, false},  // with its scope
      {{"/RegServer", "/UnregServerPerUser"}, Action::kUnregister, kUser, false, false},
      {{"/RegServerPerUser", "/Embedding"}, Action::kRegister, kUser, true, false},
      {{"song.mp3", "-Embedding"}, Action::kRun, kMachine, true, false},  // a file name is ignored
      {{"RegServer"}, Action::kRun, kMachine, false, false},             // no switch without / or -
      {{"/Reg"}, Action::kRun, kMachine, false, false},
      {{"/RegisterPerUser"}, Action::kRun, kMachine, false, false},
      {{"/PerUser"}, Action::kRun, kMachine, false, false},
      {{"/"}, Action::kRun, kMachine, false, false},
      {{"--RegServer"}, Action::kRun, kMachine, false, false},
  };
  for (const Case& c : cases) {
    const CommandLineInfo info = ParseCommandLine(c.arguments);
    // A failure is labelled with the last argument, the deciding one in the conflicting cases.
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.back();
    EXPECT_EQ(info.action, c.action) << shown;
    EXPECT_EQ(info.scope, c.scope) << shown;
    EXPECT_EQ(info.embedding, c.embedding) << shown;
    EXPECT_EQ(info.automation, c.automation) << shown;
  }
}

}  // namespace
