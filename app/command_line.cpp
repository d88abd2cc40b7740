/*
 * Scans the arguments for switches. An argument that starts with "/" or "-" and has at least one
 * more character is lowercased without its first character, then compared with the registration
 * table and the two flags. Each registration match overwrites action and scope.
 */
#include "app/command_line.h"

#include <cctype>

namespace {

using Action = CommandLineInfo::Action;

struct RegistrationSwitch {
  const char* name;
  Action action;
  RegistrationScope scope;
};

// Names must match whole, so "regserverperuser" does not match "regserver".
constexpr RegistrationSwitch kRegistrationSwitches[] = {
    {"regserver", Action::kRegister, RegistrationScope::kMachine},
    {"register", Action::kRegister, RegistrationScope::kMachine},
    {"regserverperuser", Action::kRegister, RegistrationScope::kUser},
    {"unregserver", Action::kUnregister, RegistrationScope::kMachine},
    {"unregister", Action::kUnregister, RegistrationScope::kMachine},
    {"unregserverperuser", Action::kUnregister, RegistrationScope::kUser},
};

std::string Lower(std::string text) {
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

CommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLineInfo info;
  for (const std::string& argument : arguments) {
    // Skips a bare "/" or "-" and any argument not starting with either.
    if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) continue;
    const std::string name = Lower(argument.substr(1));
    for (const RegistrationSwitch& known : kRegistrationSwitches) {
      if (name != known.name) continue;
      info.action = known.action;
      info.scope = known.scope;
    }
    if (name == "embedding") {
      info.embedding = true;
    } else if (name == "automation") {
      info.automation = true;
    }
  }
  return info;
}
