#pragma once
// A download queue for searches served from the cache alone: asked for a request, it ends
// the program, so a benchmark that meant to stay offline cannot measure a download.
#include <cstdlib>
#include <string>

#include "catalogue/search.h"

class OfflineQueue : public IDownloadQueue {
 public:
  bool AddRequest(const std::string&, const std::string&) override { std::abort(); }
  void Start() override {}
  std::string CurrentFilePath() const override { return ""; }
  bool FinishCurrent() override { return false; }
  void SetAbort(bool) override {}
  bool IsAborted() const override { return false; }
};
