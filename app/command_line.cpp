#include "app/command_line.h"

#include <cctype>

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

CommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLineInfo info;
  for (const std::string& argument : arguments) {
    if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) continue;
    const std::string name = Lower(argument.substr(1));
    if (name == "regserver" || name == "register") {
      info.action = CommandLineInfo::Action::kRegister;
    } else if (name == "unregserver" || name == "unregister") {
      info.action = CommandLineInfo::Action::kUnregister;
    } else if (name == "embedding") {
      info.embedding = true;
    } else if (name == "automation") {
      info.automation = true;
    }
  }
  return info;
}
