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
  // In place of "Corvantis - Ready" when a Reload could not reach the catalogue and the saved
  // answer is shown instead.
  virtual void ShowSavedAnswer() = 0;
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

// A search served from the cache ends at once, with no request. What the cache lacks (pages
// and covers a search cut short left out) is then fetched in the background on the same
// downloaders: each arrival shows in place, and none ends a search, reports an album or starts
// the version check. A request belongs to the search that made it: once another search has
// started, its arrival is stored in the cache and otherwise left alone.
class CCatalogueSearch {
 public:
  CCatalogueSearch(CAmazonXml& reader, IDownloadQueue& pages, IDownloadQueue& pictures, ISearchView& view,
                   const CSiteSettings& site, const int& store);

  std::string BuildQueryUrl(const std::string& artist, int page) const;
  bool StartSearch(const std::string& artist, bool reload, bool online);
  bool SimilarSearch(const CAlbum* album);
  // Download completion of the page or the picture downloader: the one that finished.
  void OnDownloadComplete(const IDownloadQueue& finished);
  // "Stop": everything queued drains without being read, the background fetching of a cached
  // search included; a running search ends through the ready step.
  void Stop();
  // The current album's large cover, asked for at most once per album until the next search
  // or RetryLargeCovers, however often it is wanted.
  int FetchLargeCover();
  // The Cover page's Reload: large covers that failed may be asked for again.
  void RetryLargeCovers() { largeCoversAsked_.clear(); }
  void Progress(int units);

  int TotalPages() const { return totalPages_; }
  bool SimilarityMode() const { return similarityMode_; }

 private:
  enum class Role { kPage, kPicture, kMissingPage, kMissingPicture, kLargeCover };
  // A queued request as this search knows it, by the file it fills.
  struct Request {
    std::string file;
    Role role;
    int page;
    bool stale;  // made for a search that has been followed by another
  };
  using Requests = std::vector<Request>;

  // The query for later pages and the retry of page 1: the search's key as it is.
  std::string KeyQueryUrl(const std::string& key, int page) const;
  bool QueueRequest(IDownloadQueue& loader, Requests& requests, const std::string& url, const std::string& file,
                    Role role, int page);
  bool QueuePage(const std::string& url, const std::string& cachedPage, int page, Role role);
  // The request whose file has just been filled, taken from the list; the newest of equals, as
  // the downloader serves them. One this search does not know is a stale one of `role`.
  static Request Take(Requests& requests, const std::string& file, Role role);
  // A request of an earlier search still on its way for that file is taken over; false when
  // there is none.
  static bool Adopt(Requests& requests, const std::string& file, Role role);
  static bool Outstanding(const Requests& requests, Role role);
  bool StartDownloading();
  bool ReadCachedPages(std::vector<int>& missingPages);
  bool EndCachedSearch();
  void FetchMissing(const std::vector<int>& missingPages);
  void OnPageDone();
  void OnSearchPage(const Request& request);
  void OnMissingPage(const Request& request);
  // Reads a downloaded page; a whole answer that is the catalogue's XML becomes the cached
  // page, anything else leaves the cached page as it was. True for such an answer.
  bool ReadDownloadedPage(const Request& request);
  void KeepStalePage(const std::string& file) const;
  // True when at least one picture was queued.
  bool QueuePictures(Role role);
  void OnPictureDone();
  // Deletes a placeholder and notes a cover that did not come; false when there is no cover.
  bool KeepMediumPicture(const std::string& path);
  void EndDownloadedSearch();
  bool ServeSavedAnswer();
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
  std::set<std::string> largeCoversAsked_;  // their files, for this search
  bool versionCheckStarted_ = false;
  // Page 1 of the running search came as an answer; a Reload without one shows the saved one.
  bool firstPageAnswered_ = false;
  // An address of this search's answers was refused already (and the user told).
  bool addressRefused_ = false;
  Requests pageRequests_;
  Requests pictureRequests_;
};
