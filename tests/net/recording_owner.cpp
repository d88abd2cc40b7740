/*
 * Records each completion step with its path and, when the file exists, its bytes, and may finish
 * the request. Waiters are woken through one mutex and condition variable.
 */
#include "tests/net/recording_owner.h"

#include <chrono>
#include <filesystem>

#include "tests/support/test_support.h"

namespace net_test {

void RecordingOwner::ShowDownloadMessage(const char* text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_messages.emplace_back(text);
}

void RecordingOwner::Record(CDownloader& loader, const char* step) {
  Completion c{step, loader.CurrentFilePath(), false, ""};
  std::error_code ec;
  // An empty path counts as no file, and the error_code overload keeps a failing check from
  // throwing.
  c.fileExists = !c.path.empty() && std::filesystem::exists(c.path, ec);
  if (c.fileExists) c.contents = testing_support::ReadFileBytes(c.path);
  // The file is read before FinishCurrent, and m_mutex is taken only afterwards, so the downloader
  // is called without the lock held.
  if (m_bFinishRequests) loader.FinishCurrent();
  std::lock_guard<std::mutex> lock(m_mutex);
  m_completions.push_back(std::move(c));
  m_changed.notify_all();
}

bool RecordingOwner::WaitForCompletions(size_t n) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return m_completions.size() >= n; });
}

std::vector<Completion> RecordingOwner::Completions() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_completions;
}

std::vector<std::string> RecordingOwner::Messages() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_messages;
}

}  // namespace net_test
