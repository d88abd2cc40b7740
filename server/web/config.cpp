#include "config.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "base/files.h"
#include "prefs/site_settings.h"

namespace own_server {

namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

bool ParseNumber(const std::string& text, long low, long high, long& value) {
  if (text.empty() || text.size() > 10) return false;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  value = std::strtol(text.c_str(), nullptr, 10);
  return value >= low && value <= high;
}

bool OnlyOf(const std::string& text, const char* extra) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr(extra, c)) return false;
  }
  return true;
}

// One setting by its file key; false with the reason.
bool Apply(const std::string& key, const std::string& value, Config& c, std::string& error) {
  long number = 0;
  if (key == "host") c.host = value;
  else if (key == "port" && ParseNumber(value, 0, 65535, number)) c.port = static_cast<int>(number);
  else if (key == "port_file") c.portFile = value;
  else if (key == "base_path") c.basePath = value;
  else if (key == "database") c.database = value;
  else if (key == "release") c.release = value;
  else if (key == "store_host") c.storeHost = value;
  else if (key == "associate_tag") c.associateTag = value;
  else if (key == "image_host") c.imageHost = value;
  else if (key == "access_log") c.accessLog = value;
  else if (key == "threads" && ParseNumber(value, 1, 1024, number)) c.threads = static_cast<int>(number);
  else if (key == "request_deadline" && ParseNumber(value, 1, 3600, number)) c.requestDeadline = static_cast<int>(number);
  else if (key == "connections_per_address" && ParseNumber(value, 1, 100000, number))
    c.connectionsPerAddress = static_cast<int>(number);
  else if (key == "watch_pid" && ParseNumber(value, 1, 0x7fffffff, number)) c.watchPid = number;
  else if (key == "download_link") {
    const size_t bar = value.rfind('|');
    if (bar == std::string::npos) {
      error = "download_link needs \"TEXT | URL\": " + value;
      return false;
    }
    c.downloadLinks.push_back({Trim(value.substr(0, bar)), Trim(value.substr(bar + 1))});
  } else {
    error = "unknown setting or bad value: " + key + " = " + value;
    return false;
  }
  return true;
}

bool ReadConfigFile(const std::string& path, Config& config, std::string& error) {
  std::string text;
  if (!files::ReadWholeFile(path, text)) {
    error = "cannot read " + path;
    return false;
  }
  return ApplyConfigText(text, config, error);
}

}  // namespace

Config::Config() {
  const CSiteSettings site;
  storeHost = site.storeHost;
  associateTag = site.associateTag;
}

bool ApplyConfigText(const std::string& text, Config& config, std::string& error) {
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    const size_t eq = trimmed.find('=');
    if (eq == std::string::npos || !Apply(Trim(trimmed.substr(0, eq)), Trim(trimmed.substr(eq + 1)), config, error)) {
      if (eq == std::string::npos) error = "not \"key = value\": " + trimmed;
      error = "line " + std::to_string(number) + ": " + error;
      return false;
    }
  }
  return true;
}

bool ParseArguments(int argc, const char* const* argv, Config& config, std::string& error) {
  if (argc % 2 == 0) {
    error = "every flag takes one value";
    return false;
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--config" && !ReadConfigFile(argv[i + 1], config, error)) return false;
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
    if (!Apply(key, argv[i + 1], config, error)) return false;
  }
  return true;
}

bool CheckConfig(Config& c, std::string& error) {
  if (c.basePath.empty() || c.basePath.front() != '/') c.basePath.insert(0, "/");
  if (c.basePath.back() != '/') c.basePath.push_back('/');
  if (!OnlyOf(c.basePath, "/-_.~")) {
    error = "base_path may hold letters, digits and / - _ . ~ only: " + c.basePath;
    return false;
  }
  // Other lengths than four are allowed (the program then offers nothing: tests use that);
  // a line break or markup never.
  if (c.release.size() > 8 || !OnlyOf(c.release, ".-_+")) {
    error = "release must be 1 to 8 letters, digits or . - _ +: " + c.release;
    return false;
  }
  if (!OnlyOf(c.storeHost, ".-:") || !OnlyOf(c.imageHost, ".-:")) {
    error = "store_host and image_host must be host names (with an optional port)";
    return false;
  }
  if (!OnlyOf(c.associateTag, "-_")) {
    error = "associate_tag may hold letters, digits, - and _ only: " + c.associateTag;
    return false;
  }
  for (const DownloadLink& link : c.downloadLinks) {
    const bool web = link.url.rfind("http://", 0) == 0 || link.url.rfind("https://", 0) == 0;
    if (link.text.empty() || !web) {
      error = "a download link needs a text and an http:// or https:// address: " + link.text + " | " + link.url;
      return false;
    }
  }
  return true;
}

}  // namespace own_server
