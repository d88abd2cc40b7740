/*
 * Reads the own web server's settings from configuration text or from command-line flags through
 * one Apply per key, then CheckConfig normalises the base path and validates the rest. Both
 * readers feed the same Config, so flags read after the file override its values. CheckConfig
 * belongs after all settings are applied, since it checks their final values; download links
 * accumulate, each one adding an entry.
 */
#include "config.h"

#include <cctype>
#include <cstring>

#include "prefs/site_settings.h"
#include "settings_text.h"

namespace own_server {

namespace {

bool OnlyOf(const std::string& text, const char* extra) {
  // Empty text fails, so every value checked this way is also required: OnlyOf("a.b", ".") is
  // true, OnlyOf("", ".") is false.
  if (text.empty()) return false;
  for (const char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr(extra, c)) return false;
  }
  return true;
}

// One setting by its file key; false with the reason.
bool Apply(const std::string& key, const std::string& value, Config& c, std::string& error) {
  long number = 0;
  // Text settings take any value; a number out of its range or unparsable falls through to the
  // final branch, so port = 70000 reads as an unknown setting or bad value.
  if (key == "host") c.host = value;
  else if (key == "port" && serving::ParseSettingNumber(value, 0, 65535, number)) c.port = static_cast<int>(number);
  else if (key == "port_file") c.portFile = value;
  else if (key == "base_path") c.basePath = value;
  else if (key == "database") c.database = value;
  else if (key == "release") c.release = value;
  else if (key == "store_host") c.storeHost = value;
  else if (key == "associate_tag") c.associateTag = value;
  else if (key == "image_host") c.imageHost = value;
  else if (key == "access_log") c.accessLog = value;
  else if (key == "threads" && serving::ParseSettingNumber(value, 1, 1024, number)) c.threads = static_cast<int>(number);
  else if (key == "request_deadline" && serving::ParseSettingNumber(value, 1, 3600, number))
    c.requestDeadline = static_cast<int>(number);
  else if (key == "connections_per_address" && serving::ParseSettingNumber(value, 1, 100000, number))
    c.connectionsPerAddress = static_cast<int>(number);
  else if (key == "watch_pid" && serving::ParseSettingNumber(value, 1, 0x7fffffff, number)) c.watchPid = number;
  else if (key == "download_link") {
    const size_t bar = value.rfind('|');
    if (bar == std::string::npos) {
      error = "download_link needs \"TEXT | URL\": " + value;
      return false;
    }
    c.downloadLinks.push_back({serving::TrimSetting(value.substr(0, bar)), serving::TrimSetting(value.substr(bar + 1))});
  } else {
    error = "unknown setting or bad value: " + key + " = " + value;
    return false;
  }
  return true;
}

}  // namespace

Config::Config() {
  // The site's store host and associate tag are only defaults; later settings override them.
  const CSiteSettings site;
  storeHost = site.storeHost;
  associateTag = site.associateTag;
}

bool ApplyConfigText(const std::string& text, Config& config, std::string& error) {
  return serving::ApplySettingsText(text, [&config](const std::string& key, const std::string& value, std::string& why) {
    return Apply(key, value, config, why);
  }, error);
}

bool ParseArguments(int argc, const char* const* argv, Config& config, std::string& error) {
  return serving::ApplySettingsArguments(argc, argv, [&config](const std::string& key, const std::string& value, std::string& why) {
    return Apply(key, value, config, why);
  }, error);
}

bool CheckConfig(Config& c, std::string& error) {
  // "" becomes "/" and "music" becomes "/music/"; after this line the path is never empty, so
  // back() is valid.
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
  // Empty host names fail OnlyOf too, so both hosts must be set.
  if (!OnlyOf(c.storeHost, ".-:") || !OnlyOf(c.imageHost, ".-:")) {
    error = "store_host and image_host must be host names (with an optional port)";
    return false;
  }
  if (!OnlyOf(c.associateTag, "-_")) {
    error = "associate_tag may hold letters, digits, - and _ only: " + c.associateTag;
    return false;
  }
  for (const DownloadLink& link : c.downloadLinks) {
    // rfind with position 0 is a prefix test.
    const bool web = link.url.rfind("http://", 0) == 0 || link.url.rfind("https://", 0) == 0;
    if (link.text.empty() || !web) {
      error = "a download link needs a text and an http:// or https:// address: " + link.text + " | " + link.url;
      return false;
    }
  }
  return true;
}

}  // namespace own_server
