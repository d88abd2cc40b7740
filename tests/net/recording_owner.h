#pragma once
// An owner for the worker's tests: records every completion step and message, and finishes
// the request the way the program's steps do.
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "net/downloader.h"

namespace net_test {

struct Completion {
  std::string step;  // "download" or "version"
  std::string path;  // CurrentFilePath when the step ran
  bool fileExists;
  std::string contents;
};

class RecordingOwner final : public IDownloadOwner {
 public:
  // False: the steps leave the request queued.
  bool m_bFinishRequests = true;

  void OnDownloadDone(CDownloader& loader) override { Record(loader, "download"); }
  void OnVersionFileDone(CDownloader& loader) override { Record(loader, "version"); }
  void ShowDownloadMessage(const char* text) override;

  // Waits (a minute at most) until n steps have run.
  bool WaitForCompletions(size_t n);
  std::vector<Completion> Completions() const;
  std::vector<std::string> Messages() const;

 private:
  void Record(CDownloader& loader, const char* step);

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<Completion> m_completions;
  std::vector<std::string> m_messages;
};

}  // namespace net_test
