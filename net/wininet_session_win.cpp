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
// - A server that drips its answer (a byte now and then, each within the time-out) holds a
//   blocking read for as long as it likes, and closing the handle from another thread does not
//   end a blocked call under Wine (the call holds its own reference). So the session runs
//   WinInet asynchronously and waits for each operation together with a cancel event.
// - A blocking InternetReadFile waits until the whole buffer is filled; asking what is
//   available first lets a read return whatever has arrived.
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstring>

#include "net/wininet_session_win.h"

namespace net {

namespace {

constexpr DWORD kTimeoutMs = 5000;
constexpr char kAgent[] = "Corvantis";
constexpr char kHeaders[] = "Accept: */*\r\nUser-Agent: Corvantis\r\n";
// The catalogue and our server set no cookies: without the flag WinInet looks every request's
// address up in its cookie store (index files read under Wine, 1.5-3 ms a request). Neither
// flag changes what is sent.
constexpr DWORD kRequestFlags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_COOKIES;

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

// One request as WinInet's callback thread sees it. WinInet may still finish an operation on
// the handle after the worker has given up on it and closed it, so the state is freed by the
// callback's last call for the handle (INTERNET_STATUS_HANDLE_CLOSING), never by the worker.
// Every out-parameter of an asynchronous call lives here too: a call the worker stopped
// waiting for may still write its result, after the worker's stack is gone.
struct RequestState {
  static constexpr DWORD kBufferSize = 16384;
  HANDLE done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  DWORD_PTR result = 0;
  DWORD available = 0;
  DWORD got = 0;
  char buffer[kBufferSize];
  ~RequestState() { CloseHandle(done); }
};

void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD) {
  // The root and the connection are opened without a context: only requests carry one.
  auto* const state = reinterpret_cast<RequestState*>(context);
  if (!state) return;
  if (status == INTERNET_STATUS_REQUEST_COMPLETE) {
    const auto* result = static_cast<const INTERNET_ASYNC_RESULT*>(info);
    state->result = result->dwResult;
    SetEvent(state->done);
  } else if (status == INTERNET_STATUS_HANDLE_CLOSING) {
    delete state;
  }
}

// The worker's side of one request: every operation that would block is waited for together
// with the session's cancel event, so Cancel ends a send or a read at once however the server
// behaves. The handle is closed by the worker, never from the cancelling thread.
class WinInetAnswer final : public IHttpAnswer {
 public:
  WinInetAnswer(HINTERNET request, RequestState* state, HANDLE cancel)
      : m_hRequest(request), m_pState(state), m_hCancel(cancel) {}
  ~WinInetAnswer() override { InternetCloseHandle(m_hRequest); }  // m_pState goes with it

  // False when the operation failed or the session was cancelled. Success is dwResult: for a
  // query of the available data, dwError carries the number of bytes instead of an error.
  bool Await(BOOL started) {
    if (started) return true;
    if (GetLastError() != ERROR_IO_PENDING) return false;
    const HANDLE events[] = {m_pState->done, m_hCancel};
    return WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 && m_pState->result != 0;
  }

  // How much of the body has arrived, once something has (0 at its end); -1 on failure.
  long long Available() {
    for (;;) {
      m_pState->available = 0;
      const BOOL now = InternetQueryDataAvailable(m_hRequest, &m_pState->available, 0, 0);
      if (now) return m_pState->available;
      // Pending: once it is done the data is buffered and the next query answers at once.
      if (!Await(now)) return -1;
    }
  }

  bool SendAndReadHead() {
    HttpAddRequestHeadersA(m_hRequest, kHeaders, static_cast<DWORD>(-1), HTTP_ADDREQ_FLAG_ADD_IF_NEW);
    if (!Await(HttpSendRequestA(m_hRequest, nullptr, 0, nullptr, 0))) return false;
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!HttpQueryInfoA(m_hRequest, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
      return false;
    }
    m_nStatus = static_cast<int>(status);
    DWORD length = 0;
    size = sizeof length;
    if (HttpQueryInfoA(m_hRequest, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr)) {
      m_nLength = length;
    }
    return true;
  }

  int Status() const override { return m_nStatus; }

  int Read(char* buffer, int size) override {
    // Wait until some of the body is there (or its end), then take only that: a read never
    // waits for more than the server has sent.
    const long long available = Available();
    if (available < 0) return -1;
    const DWORD want = std::min({static_cast<DWORD>(size), RequestState::kBufferSize,
                                 std::max<DWORD>(static_cast<DWORD>(available), 1)});
    m_pState->got = 0;
    if (!Await(InternetReadFile(m_hRequest, m_pState->buffer, want, &m_pState->got))) return -1;
    const DWORD got = m_pState->got;
    if (got == 0) return m_nLength >= 0 && m_nReceived < m_nLength ? -1 : 0;
    std::memcpy(buffer, m_pState->buffer, got);
    m_nReceived += got;
    return static_cast<int>(got);
  }

 private:
  HINTERNET m_hRequest;
  RequestState* m_pState;  // owned by WinInet's callback from here on
  HANDLE m_hCancel;
  int m_nStatus = 0;
  long long m_nLength = -1;  // -1 when the answer announced none
  long long m_nReceived = 0;
};

class WinInetSession final : public IHttpSession {
 public:
  ~WinInetSession() override {
    m_connection.Reset();
    m_internet.Reset();
    CloseHandle(m_hCancel);
  }

  std::unique_ptr<IHttpAnswer> Send(const HttpTarget& target, bool post) override {
    if (WaitForSingleObject(m_hCancel, 0) == WAIT_OBJECT_0 || !Connect(target)) return nullptr;
    auto* state = new RequestState;
    const HINTERNET request =
        HttpOpenRequestA(m_connection.get(), post ? "POST" : "GET", target.object.c_str(), nullptr, nullptr, nullptr,
                         kRequestFlags, reinterpret_cast<DWORD_PTR>(state));
    if (!request) {
      delete state;
      return nullptr;
    }
    auto answer = std::make_unique<WinInetAnswer>(request, state, m_hCancel);
    if (!answer->SendAndReadHead()) return nullptr;
    return answer;
  }

  void Cancel() override { SetEvent(m_hCancel); }
  void Resume() override { ResetEvent(m_hCancel); }

 private:
  bool Connect(const HttpTarget& target) {
    if (!m_internet) {
      m_internet =
          InternetHandle(InternetOpenA(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC));
      if (!m_internet) return false;
      InternetSetStatusCallbackA(m_internet.get(), OnStatus);
      SetTimeouts(m_internet.get());
    }
    if (m_connection && m_server.SameServer(target)) return true;
    m_connection = InternetHandle(InternetConnectA(m_internet.get(), target.host.c_str(), target.port, nullptr,
                                                   nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!m_connection) return false;
    SetTimeouts(m_connection.get());
    m_server = target;
    return true;
  }

  InternetHandle m_internet;
  InternetHandle m_connection;
  HttpTarget m_server;  // host and port of m_connection
  HANDLE m_hCancel = CreateEventA(nullptr, TRUE, FALSE, nullptr);
};

}  // namespace

std::unique_ptr<IHttpSession> CreateWinInetSession() { return std::make_unique<WinInetSession>(); }

}  // namespace net
