/*
 * Reads settings as trimmed "key = value" lines and then as paired command-line flags. Each pair
 * goes to the caller's apply function, and reading stops at the first refusal with a message
 * saying where it came from.
 */
#include "settings_text.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "base/files.h"

namespace serving {

std::string TrimSetting(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

bool ParseSettingNumber(const std::string& text, long low, long high, long& value) {
  // The text must be ten characters at most and digits only, so signs, spaces and hex are refused
  // before strtol runs. The range then decides: "0080" with low 1 gives 80.
  if (text.empty() || text.size() > 10) return false;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  value = std::strtol(text.c_str(), nullptr, 10);
  return value >= low && value <= high;
}

bool ApplySettingsText(const std::string& text, const ApplySetting& apply, std::string& error) {
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string trimmed = TrimSetting(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    const size_t eq = trimmed.find('=');
    // Only the first '=' splits the line, so a value may itself contain '='.
    if (eq == std::string::npos || !apply(TrimSetting(trimmed.substr(0, eq)), TrimSetting(trimmed.substr(eq + 1)), error)) {
      if (eq == std::string::npos) error = "not \"key = value\": " + trimmed;
      error = "line " + std::to_string(number) + ": " + error;
      return false;
    }
  }
  return true;
}

bool ApplySettingsArguments(int argc, const char* const* argv, const ApplySetting& apply, std::string& error) {
  // argv[0] plus whole pairs makes argc odd, so an even count means some flag lacks its value.
  if (argc % 2 == 0) {
    error = "every flag takes one value";
    return false;
  }
  // Every --config file is applied in this first pass, so with "--port 81 --config f" the 81 still
  // overrides the file's port.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) != "--config") continue;
    std::string text;
    if (!files::ReadWholeFile(argv[i + 1], text)) {
      error = std::string("cannot read ") + argv[i + 1];
      return false;
    }
    if (!ApplySettingsText(text, apply, error)) return false;
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--config") continue;
    if (flag.rfind("--", 0) != 0) {
      error = "not a flag: " + flag;
      return false;
    }
    std::string key = flag.substr(2);
    for (char& c : key) {
      if (c == '-') c = '_';
    }
    if (!apply(key, argv[i + 1], error)) return false;
  }
  return true;
}

}  // namespace serving
