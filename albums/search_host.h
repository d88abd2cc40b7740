#pragma once
// The window that runs the catalogue searches the Albums page starts (the main window).
#include <string>

class CAlbum;

class ISearchHost {
 public:
  virtual bool StartSearch(const std::string& artist, bool reload, bool online) = 0;
  // "Similar tunes": the catalogue's albums like this one.
  virtual bool SimilarSearch(const CAlbum* album) = 0;
  // "Stop": the running downloads drain and a running search ends through its ready step.
  virtual void StopSearch() = 0;
  virtual bool IsSimilaritySearch() const = 0;
  // The current album's large cover, fetched when the cache lacks it.
  virtual int FetchLargeCover() = 0;
  // The Cover page's Reload: the same, even for a cover asked for before in this search.
  virtual int ReloadLargeCover() = 0;

 protected:
  ~ISearchHost() = default;
};
