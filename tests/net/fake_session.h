#pragma once
// A scripted HTTP session for the worker's tests: answers by object name, records what was
// sent, and can hold a body after its first block until the test lets it go on.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/http_session.h"

namespace net_test {

struct Script {
  int status = 200;
  std::string body;
  bool refused = false;  // no answer at all
  bool cut = false;      // the body breaks off after its first block
  bool held = false;     // the body waits after its first block until Release() or Cancel()
  bool drip = false;     // the body comes a byte at a time, a few milliseconds apart, without end
};

struct Sent {
  std::string host;
  uint16_t port;
  std::string object;
  bool post;
};

class FakeSession final : public net::IHttpSession {
 public:
  // Objects without a script are answered 200 with their own name as the body.
  explicit FakeSession(std::map<std::string, Script> scripts = {}) : m_scripts(std::move(scripts)) {}

  std::unique_ptr<net::IHttpAnswer> Send(const net::HttpTarget& target, bool post) override;
  // A held body lets go and its next read fails, as a cut-off connection does.
  void Cancel() override;
  void Resume() override;

  std::vector<Sent> SentRequests() const;
  std::vector<std::string> SentObjects() const;
  // Blocks until a held body has delivered its first block.
  bool WaitUntilHeld();
  void Release();

 private:
  friend class FakeAnswer;
  // False when the transfer was cancelled while it was held.
  bool Hold();

  std::map<std::string, Script> m_scripts;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<Sent> m_sent;
  bool m_bHolding = false;
  bool m_bReleased = false;
  bool m_bCancelled = false;
};

}  // namespace net_test
