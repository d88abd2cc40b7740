#pragma once
// Reports reach the disk through one thread that commits whatever has queued up in one
// transaction: each report still waits for its own commit before it is acknowledged, but a
// crowd of them shares the cost of one flush to disk.
#include <condition_variable>
#include <functional>
#include <future>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "store.h"

namespace own_server {

enum class Outcome { kCounted, kRepeated, kFailed };

class ReportWriter {
 public:
  // `note` hears, from the writing thread, when reports stop being stored (with the reason)
  // and when they are stored again.
  using Note = std::function<void(const std::string&)>;
  explicit ReportWriter(Store& store, Note note = nullptr);
  // Commits what is queued, then ends the thread.
  ~ReportWriter();
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  // From any thread; returns once the report is committed or has failed.
  Outcome Write(Submission submission);

 private:
  struct Pending {
    Submission submission;
    std::promise<Outcome> done;
  };
  static constexpr size_t kMaxBatch = 512;

  void Run();

  Store& m_store;
  const Note m_note;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::vector<Pending*> m_queue;
  bool m_bStopping = false;
  std::thread m_thread;  // last: starts once the members above exist
};

}  // namespace own_server
