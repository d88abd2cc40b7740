/*
 * Hands each report from a request thread to a single writer thread through a queue of pointers to
 * Pending entries. The writer takes up to kMaxBatch at a time, stores them with one Store::Add,
 * and sets each promise that a caller waits on.
 */
#include "writer.h"

#include <algorithm>

namespace own_server {

ReportWriter::ReportWriter(Store& store, Note note) : m_store(store), m_note(std::move(note)), m_thread([this] { Run(); }) {}

ReportWriter::~ReportWriter() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStopping = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

Outcome ReportWriter::Write(Submission submission) {
  // Pending lives on this stack frame. Its queued pointer stays valid because done.get() returns
  // only after Run has set the value.
  Pending pending{std::move(submission), {}};
  std::future<Outcome> done = pending.done.get_future();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bStopping) return Outcome::kFailed;
    m_queue.push_back(&pending);
  }
  m_wake.notify_one();
  return done.get();
}

void ReportWriter::Run() {
  std::vector<Pending*> batch;
  std::vector<Submission> submissions;
  std::vector<bool> counted;
  bool storing = true;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait(lock, [this] { return m_bStopping || !m_queue.empty(); });
      // When stopping, the queue is drained batch by batch before the thread ends, so every queued
      // caller gets an answer.
      if (m_queue.empty()) return;  // stopping, nothing left
      const size_t n = std::min(m_queue.size(), kMaxBatch);
      batch.assign(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(n));
      m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(n));
    }
    submissions.clear();
    for (const Pending* p : batch) submissions.push_back(p->submission);
    const bool stored = m_store.Add(submissions, counted);
    // Notes only when storing changes state, so a long outage gives one line rather than one per
    // batch.
    if (stored != storing && m_note) m_note(stored ? "reports are stored again" : "reports are not stored: " + m_store.WriteError());
    storing = stored;
    for (size_t i = 0; i < batch.size(); ++i) {
      batch[i]->done.set_value(!stored ? Outcome::kFailed : counted[i] ? Outcome::kCounted : Outcome::kRepeated);
    }
  }
}

}  // namespace own_server
