#include "tests/app/search_server.h"

#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/test_support.h"

using testing_support::ReadFileBytes;

std::string ServerPort() {
  std::string port = ReadFileBytes(std::string(SEARCH_SERVER_STATE) + "/port");
  while (!port.empty() && (port.back() == '\n' || port.back() == '\r')) port.pop_back();
  return port;
}

std::string ServerBody(const std::string& pathAndQuery) {
  HINTERNET net = InternetOpenA("corvantis-test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  const std::string url = "http://127.0.0.1:" + ServerPort() + pathAndQuery;
  // INTERNET_FLAG_RELOAD skips WinINet's cache, so a repeated control request still reaches the
  // server.
  HINTERNET request = InternetOpenUrlA(net, url.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
  EXPECT_NE(request, nullptr) << url;
  std::string body;
  char buffer[16384];
  DWORD read = 0;
  while (request && InternetReadFile(request, buffer, sizeof buffer, &read) && read > 0) body.append(buffer, read);
  if (request) InternetCloseHandle(request);
  InternetCloseHandle(net);
  return body;
}

void Control(const std::string& pathAndQuery) { ServerBody(pathAndQuery); }

std::vector<std::string> ServerRequests(const std::string& containing) {
  std::istringstream log(ReadFileBytes(std::string(SEARCH_SERVER_STATE) + "/requests.log"));
  std::vector<std::string> out;
  for (std::string line; std::getline(log, line);) {
    // A log line's request is its text before the first tab; a line with no tab is taken whole. An
    // empty `containing` matches every line.
    const std::string request = line.substr(0, line.find('\t'));
    if (request.find(containing) != std::string::npos) out.push_back(request);
  }
  return out;
}
