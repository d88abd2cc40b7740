#pragma once
// What the server is told at start: from a file of "key = value" lines, then from flags.
#include <string>
#include <vector>

namespace own_server {

struct DownloadLink {
  std::string text;
  std::string url;  // http:// or https://
};

struct Config {
  std::string host = "127.0.0.1";
  int port = 8081;          // 0: any free port
  std::string portFile;     // receives the port once the server listens
  std::string basePath = "/";  // begins and ends with '/'
  std::string database = "corvantis-server.db";
  std::string release = "2.0m";  // the program heeds exactly four characters, no line break
  std::vector<DownloadLink> downloadLinks;
  // Where the buy page sends a browser; defaults as in the program's site settings.
  std::string storeHost;
  std::string associateTag;
  std::string imageHost = "images.amazon.com";  // cover pictures on the top-20 page
  int threads = 32;  // complete requests served at once
  int requestDeadline = 5;  // seconds for a whole request to arrive, however slowly
  int connectionsPerAddress = 16;  // open at once from one client address; more are refused
  std::string accessLog;  // one line per request ("" for none)
  long watchPid = 0;  // ends when that process ends (0: never)

  Config();
};

// Applies the lines of a configuration file (keys as the flags without "--", '_' for '-';
// '#' starts a comment; "download_link = TEXT | URL" may repeat). False with the reason.
bool ApplyConfigText(const std::string& text, Config& config, std::string& error);
// "--config FILE" is read first wherever it stands; the other flags override it.
bool ParseArguments(int argc, const char* const* argv, Config& config, std::string& error);
// Checks the values a request could never repair; normalises the base path.
bool CheckConfig(Config& config, std::string& error);

}  // namespace own_server
