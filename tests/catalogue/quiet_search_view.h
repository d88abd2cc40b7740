#pragma once
// A search view that shows nothing, for tests and benchmarks that look elsewhere.
#include <string>

#include "catalogue/search.h"

class QuietSearchView : public ISearchView {
 public:
  void SetResults(const CAlbumList*) override {}
  void OnSearchDone(const CAlbumList*) override {}
  CAlbum* CurrentAlbum() const override { return nullptr; }
  void ClearCurrentAlbum() override {}
  bool IsSearching() const override { return false; }
  void ShowReady() override {}
  void ShowSavedAnswer() override {}
  void ShowProgress(const std::string&) override {}
  void ShowLargeCover(CAlbum*) override {}
  void ReportPlayedTitle(CAlbum*) override {}
  bool StartVersionCheck() override { return true; }
};
