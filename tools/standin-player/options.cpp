/*
 * Turns the player's arguments into Options in one pass, stopping at the first bad one with its
 * reason in error. Flags set booleans, --log and --track-seconds consume the next argument, any
 * other word beginning "--" is rejected, and every other argument becomes an item in order.
 */
#include "options.h"

#include <cstdlib>

namespace standin {
namespace {

// The whole string must be a decimal number from 1 to 86400: "90s" fails because end stops at 's'.
// seconds is left untouched on failure.
bool ParseSeconds(const std::string& value, int& seconds) {
  char* end = nullptr;
  const long number = std::strtol(value.c_str(), &end, 10);
  if (value.empty() || *end != '\0' || number < 1 || number > 24 * 3600) return false;
  seconds = static_cast<int>(number);
  return true;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--no-editor") {
      options.editor = false;
    } else if (argument == "--play") {
      options.play = true;
    } else if (argument == "--names-at-memory-end") {
      options.namesAtMemoryEnd = true;
    } else if (argument == "--log" || argument == "--track-seconds") {
      // The option was the last argument, so no value follows it.
      if (i + 1 == arguments.size()) {
        error = argument + " needs a value";
        return false;
      }
      const std::string& value = arguments[++i];
      if (argument == "--log") {
        options.logPath = value;
      } else if (!ParseSeconds(value, options.trackSeconds)) {
        error = "--track-seconds needs a number of seconds from 1 to 86400, not \"" + value + "\"";
        return false;
      }
    } else if (argument.rfind("--", 0) == 0) {
      error = "unknown option " + argument;
      return false;
    } else {
      // A single "-" or a word starting with one dash is taken as an item.
      options.items.push_back(argument);
    }
  }
  return true;
}

}  // namespace standin
