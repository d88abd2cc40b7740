// The platform's floor for a downloaded search: a bare WinSock client under the same Wine
// fetching the same requests one after another on one kept-alive connection, each body read
// in 16 KB blocks and written to a file of its own, as the program does. Prints the
// milliseconds from connecting to the last body written. Used by scripts/bench-search.sh.
//   fetch_floor_bench PORT REQUESTS FOLDER
// REQUESTS has one "VERB TARGET" a line (GET, or POST with no body); FOLDER receives 1.cv ...
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kBlockSize = 16384;

bool SendAll(SOCKET s, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const int n = send(s, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Reads one answer: the head up to its blank line, then Content-Length bytes of body into the
// file. Bytes past the head that arrived with it belong to the body.
bool Fetch(SOCKET s, const std::string& request, const std::string& path) {
  if (!SendAll(s, request)) return false;
  std::string head;
  char block[kBlockSize];
  size_t end;
  while ((end = head.find("\r\n\r\n")) == std::string::npos) {
    const int n = recv(s, block, kBlockSize, 0);
    if (n <= 0) return false;
    head.append(block, static_cast<size_t>(n));
  }
  std::string lower = head.substr(0, end);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const size_t field = lower.find("\r\ncontent-length:");
  if (field == std::string::npos) return false;
  long long remaining = std::atoll(lower.c_str() + field + 17);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const std::string early = head.substr(end + 4);
  std::fwrite(early.data(), 1, early.size(), file);
  remaining -= static_cast<long long>(early.size());
  while (remaining > 0) {
    const int n = recv(s, block, kBlockSize, 0);
    if (n <= 0) break;
    std::fwrite(block, 1, static_cast<size_t>(n), file);
    remaining -= n;
  }
  std::fclose(file);
  return remaining == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string port = argv[1];
  std::vector<std::string> requests;
  std::ifstream in(argv[2]);
  for (std::string verb, target; in >> verb >> target;) {
    std::string request = verb + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                          "\r\nAccept: */*\r\nUser-Agent: Corvantis\r\n";
    if (verb == "POST") request += "Content-Length: 0\r\n";
    requests.push_back(request + "\r\n");
  }
  const std::string folder = argv[3];

  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 1;
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(std::atoi(port.c_str())));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 1;
  int failed = 0;
  for (size_t i = 0; i < requests.size(); ++i) {
    failed += !Fetch(s, requests[i], folder + "\\" + std::to_string(i + 1) + ".cv");
  }
  closesocket(s);
  QueryPerformanceCounter(&end);
  WSACleanup();
  if (failed) {
    std::fprintf(stderr, "%d of %zu requests failed\n", failed, requests.size());
    return 1;
  }
  std::printf("%.1f\n", 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart));
  return 0;
}
