#pragma once
// One catalogue search from its start to the end: query addresses, the answer cache, the
// pages and cover pictures, the download progress and the ready step. The main window owns
// one and calls it on its user-interface thread (completions are handed over to that thread).
#include <set>
#include <string>
#include <vector>

#include "catalogue/amazon_xml.h"

class CAlbum;
struct CSiteSettings;

// What a search needs of a downloader (CDownloader in the program).
class IDownloadQueue {
 public:
  virtual ~IDownloadQueue() = default;
  virtual bool AddRequest(const std::string& url, const std::string& filePath) = 0;
  virtual void Start() = 0;
  virtual bool IsIdle() const = 0;
  virtual std::string CurrentFilePath() const = 0;
  virtual bool FinishCurrent() = 0;
  virtual void SetAbort(bool abort) = 0;
  virtual bool IsAborted() const = 0;
};

// What a search shows and whom it tells: the Albums page, the caption, the Cover page.
class ISearchView {
 public:
  virtual ~ISearchView() = default;
  // Albums read so far (none at the start of a search).
  virtual void SetResults(const CAlbumList* albums) = 0;
  // The end of a search: the final list (none when it is empty).
  virtual void OnSearchDone(const CAlbumList* albums) = 0;
  virtual CAlbum* CurrentAlbum() const = 0;
  virtual void ClearCurrentAlbum() = 0;
  virtual bool IsSearching() const = 0;
  // "Corvantis - Ready" or the download progress; the mini window shows the progress too.
  virtual void ShowReady() = 0;
  virtual void ShowProgress(const std::string& text) = 0;
  // A large cover asked for by FetchLargeCover has arrived.
  virtual void ShowLargeCover(CAlbum* album) = 0;
  // The search found its album; the own server hears of it.
  virtual void ReportPlayedTitle(CAlbum* album) = 0;
  // The first downloading search of the run; false when it could not be queued.
  virtual bool StartVersionCheck() = 0;
};

// Endpoint and fixed part of a query for a store: 0 US, 1 UK, 2 Germany; any other index
// (no store selected) gives the US endpoint.
std::string GetCatalogueBaseUrl(int store, const CSiteSettings& site);

class CCatalogueSearch {
 public:
  CCatalogueSearch(CAmazonXml& reader, IDownloadQueue& pages, IDownloadQueue& pictures, ISearchView& view,
                   const CSiteSettings& site, const int& store);

  std::string BuildQueryUrl(const std::string& artist, int page) const;
  bool StartSearch(const std::string& artist, bool reload, bool online);
  bool SimilarSearch(const CAlbum* album);
  // Download completion of the page or the picture downloader: the one that finished.
  void OnDownloadComplete(const IDownloadQueue& finished);
  // The current album's large cover, asked for at most once per album until the next search
  // or RetryLargeCovers, however often it is wanted.
  int FetchLargeCover();
  // The Cover page's Reload: large covers that failed may be asked for again.
  void RetryLargeCovers() { largeCoversAsked_.clear(); }
  void Progress(int units);

  int TotalPages() const { return totalPages_; }
  bool SimilarityMode() const { return similarityMode_; }

 private:
  // The query for later pages and the retry of page 1: the search's key as it is.
  std::string KeyQueryUrl(const std::string& key, int page) const;
  bool StartDownloading();
  bool ReadCachedPages(std::vector<int>& missingPages);
  bool EndCachedSearch();
  bool HealCachedSearch(const std::vector<int>& missingPages);
  bool OnCataloguePageDone();
  // True when at least one picture was queued.
  bool QueuePictures();
  bool PictureStep();
  void EndOfSearch();
  int ReadyStep();

  CAmazonXml& reader_;
  IDownloadQueue& pageLoader_;
  IDownloadQueue& pictureLoader_;
  ISearchView& view_;
  const CSiteSettings& site_;
  const int& store_;

  bool similarityMode_ = false;
  int totalPages_ = 0;
  int progressUnits_ = 0;
  bool largePicturePending_ = false;
  std::set<std::string> largeCoversAsked_;  // their files, for this search
  bool versionCheckStarted_ = false;
  // All pages are in and not one picture was queued: the search ends at once.
  bool noPictureQueued_ = false;
  // A search served from the cache that fetches what a cut search left out.
  bool healing_ = false;
  // An address of this search's answers was refused already (and the user told).
  bool addressRefused_ = false;
  // Medium covers that came as placeholders in this run: there is no cover to fetch.
  std::set<std::string> placeholders_;
};
