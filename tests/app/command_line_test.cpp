#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

using Action = CommandLineInfo::Action;

TEST(CommandLine, Switches) {
  struct Case {
    std::vector<std::string> arguments;
    Action action;
    bool embedding;
    bool automation;
  };
  const Case cases[] = {
      {{}, Action::kRun, false, false},
      {{"/RegServer"}, Action::kRegister, false, false},
      {{"-regserver"}, Action::kRegister, false, false},
      {{"/Register"}, Action::kRegister, false, false},
      {{"-UnregServer"}, Action::kUnregister, false, false},
      {{"/UNREGISTER"}, Action::kUnregister, false, false},
      {{"-Embedding"}, Action::kRun, true, false},
      {{"/Automation"}, Action::kRun, false, true},
      {{"/RegServer", "/UnregServer"}, Action::kUnregister, false, false},  // the last one wins
      {{"song.mp3", "-Embedding"}, Action::kRun, true, false},             // a file name is ignored
      {{"RegServer"}, Action::kRun, false, false},                        // no switch without / or -
      {{"/Reg"}, Action::kRun, false, false},
      {{"/"}, Action::kRun, false, false},
      {{"--RegServer"}, Action::kRun, false, false},
  };
  for (const Case& c : cases) {
    const CommandLineInfo info = ParseCommandLine(c.arguments);
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.back();
    EXPECT_EQ(info.action, c.action) << shown;
    EXPECT_EQ(info.embedding, c.embedding) << shown;
    EXPECT_EQ(info.automation, c.automation) << shown;
  }
}

}  // namespace
