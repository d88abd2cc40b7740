/*
 * Serves scripted HTTP answers. Send logs each request under m_mutex and returns a FakeAnswer. The
 * answer holds a copy of the script registered for the request's object, or a 200 echo of the
 * object name. After its first block, a FakeAnswer may fail, wait in Hold until Release or Cancel,
 * or drip one byte every 5 ms. Hold, WaitUntilHeld, Release and Cancel meet through m_mutex and
 * m_changed.
 */
#include "tests/net/fake_session.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace net_test {

class FakeAnswer final : public net::IHttpAnswer {
 public:
  FakeAnswer(FakeSession& session, Script script) : m_session(session), m_script(std::move(script)) {}

  int Status() const override { return m_script.status; }

  int Read(char* buffer, int size) override {
    // Faults apply only once m_nOffset is past zero, so the first read still delivers its block; a
    // cut answer then returns -1.
    if (m_nOffset > 0 && m_script.cut) return -1;
    if (m_nOffset > 0 && m_script.held && !m_bHeld) {
      m_bHeld = true;
      if (!m_session.Hold()) return -1;
    }
    if (m_script.drip) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      // Dripping wraps round the body and never returns 0, so only the reader can end it.
      buffer[0] = m_script.body[m_nOffset++ % m_script.body.size()];
      return 1;
    }
    // Example: a 10-byte body read with size 4 gives 4, 4, 2, then 0, which marks the end of the
    // body.
    const size_t n = std::min(static_cast<size_t>(size), m_script.body.size() - m_nOffset);
    std::memcpy(buffer, m_script.body.data() + m_nOffset, n);
    m_nOffset += n;
    return static_cast<int>(n);
  }

 private:
  FakeSession& m_session;
  Script m_script;
  size_t m_nOffset = 0;
  bool m_bHeld = false;
};

std::unique_ptr<net::IHttpAnswer> FakeSession::Send(const net::HttpTarget& target, bool post) {
  Script script;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // While cancelled, Send returns null and logs nothing until Resume.
    if (m_bCancelled) return nullptr;
    m_sent.push_back({target.host, target.port, target.object, post});
    const auto it = m_scripts.find(target.object);
    if (it != m_scripts.end()) {
      script = it->second;
    } else {
      script.body = target.object;
    }
  }
  if (script.refused) return nullptr;
  return std::make_unique<FakeAnswer>(*this, std::move(script));
}

std::vector<Sent> FakeSession::SentRequests() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_sent;
}

std::vector<std::string> FakeSession::SentObjects() const {
  std::vector<std::string> objects;
  for (const Sent& s : SentRequests()) objects.push_back(s.object);
  return objects;
}

bool FakeSession::Hold() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_bHolding = true;
  m_changed.notify_all();
  m_changed.wait(lock, [this] { return m_bReleased || m_bCancelled; });
  // When both Release and Cancel have happened, cancel wins and the read fails.
  return !m_bCancelled;
}

void FakeSession::Cancel() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bCancelled = true;
  m_changed.notify_all();
}

void FakeSession::Resume() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bCancelled = false;
}

bool FakeSession::WaitUntilHeld() {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_bHolding; });
}

void FakeSession::Release() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bReleased = true;
  m_changed.notify_all();
}

}  // namespace net_test
