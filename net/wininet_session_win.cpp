// WinInet behind the download worker. Traps worth knowing:
// - Without time-outs a silent server holds a request for minutes. Wine takes them from the
//   connection handle (set on the root handle alone they have no effect there); Windows
//   hands them down from the root handle. Both handles get them.
// - Wine reports a refused connection as 12029 at once, a server that never answers as 12030
//   after the receive time-out and a stalled body as 10060; none of them is examined here:
//   every failure is simply "no answer" or a failed read.
// - A connection that closes before the announced Content-Length ends the body without an
//   error, so the length is checked here.
// - The preconfigured access type honours http_proxy even for loopback addresses.
#include <windows.h>
#include <wininet.h>

#include "net/wininet_session_win.h"

namespace net {

namespace {

constexpr DWORD kTimeoutMs = 5000;
constexpr char kAgent[] = "Corvantis";
constexpr char kHeaders[] = "Accept: */*\r\nUser-Agent: Corvantis\r\n";

class InternetHandle {
 public:
  InternetHandle() = default;
  explicit InternetHandle(HINTERNET h) : m_h(h) {}
  ~InternetHandle() { Reset(); }
  InternetHandle(InternetHandle&& other) noexcept : m_h(other.m_h) { other.m_h = nullptr; }
  InternetHandle& operator=(InternetHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      m_h = other.m_h;
      other.m_h = nullptr;
    }
    return *this;
  }
  void Reset() {
    if (m_h) InternetCloseHandle(m_h);
    m_h = nullptr;
  }
  HINTERNET get() const { return m_h; }
  explicit operator bool() const { return m_h != nullptr; }

 private:
  HINTERNET m_h = nullptr;
};

void SetTimeouts(HINTERNET h) {
  DWORD retries = 0;
  InternetSetOptionA(h, INTERNET_OPTION_CONNECT_RETRIES, &retries, sizeof retries);
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT,
                       INTERNET_OPTION_DATA_SEND_TIMEOUT, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT}) {
    DWORD ms = kTimeoutMs;
    InternetSetOptionA(h, option, &ms, sizeof ms);
  }
}

class WinInetAnswer final : public IHttpAnswer {
 public:
  WinInetAnswer(InternetHandle request, int status, long long length)
      : m_request(std::move(request)), m_nStatus(status), m_nLength(length) {}

  int Status() const override { return m_nStatus; }

  int Read(char* buffer, int size) override {
    DWORD got = 0;
    if (!InternetReadFile(m_request.get(), buffer, static_cast<DWORD>(size), &got)) return -1;
    if (got == 0) return m_nLength >= 0 && m_nReceived < m_nLength ? -1 : 0;
    m_nReceived += got;
    return static_cast<int>(got);
  }

 private:
  InternetHandle m_request;
  int m_nStatus;
  long long m_nLength;  // -1 when the answer announced none
  long long m_nReceived = 0;
};

class WinInetSession final : public IHttpSession {
 public:
  ~WinInetSession() override {
    m_connection.Reset();
    m_internet.Reset();
  }

  std::unique_ptr<IHttpAnswer> Send(const HttpTarget& target, bool post) override {
    if (!Connect(target)) return nullptr;
    InternetHandle request(HttpOpenRequestA(m_connection.get(), post ? "POST" : "GET", target.object.c_str(),
                                            nullptr, nullptr, nullptr, INTERNET_FLAG_NO_CACHE_WRITE, 1));
    if (!request) return nullptr;
    HttpAddRequestHeadersA(request.get(), kHeaders, static_cast<DWORD>(-1), HTTP_ADDREQ_FLAG_ADD_IF_NEW);
    if (!HttpSendRequestA(request.get(), nullptr, 0, nullptr, 0)) return nullptr;

    DWORD status = 0;
    DWORD size = sizeof status;
    if (!HttpQueryInfoA(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
      return nullptr;
    }
    DWORD length = 0;
    size = sizeof length;
    const bool hasLength =
        HttpQueryInfoA(request.get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr);
    return std::make_unique<WinInetAnswer>(std::move(request), static_cast<int>(status),
                                           hasLength ? static_cast<long long>(length) : -1);
  }

 private:
  bool Connect(const HttpTarget& target) {
    if (!m_internet) {
      m_internet = InternetHandle(InternetOpenA(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
      if (!m_internet) return false;
      SetTimeouts(m_internet.get());
    }
    if (m_connection && m_server.SameServer(target)) return true;
    m_connection = InternetHandle(InternetConnectA(m_internet.get(), target.host.c_str(), target.port, nullptr,
                                                   nullptr, INTERNET_SERVICE_HTTP, 0, 1));
    if (!m_connection) return false;
    SetTimeouts(m_connection.get());
    m_server = target;
    return true;
  }

  InternetHandle m_internet;
  InternetHandle m_connection;
  HttpTarget m_server;  // host and port of m_connection
};

}  // namespace

std::unique_ptr<IHttpSession> CreateWinInetSession() { return std::make_unique<WinInetSession>(); }

}  // namespace net
