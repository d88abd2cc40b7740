#pragma once
// The main window's side of the catalogue: the reader, the three downloaders and the search.
// Every download completion is handed to the user-interface thread, where the search runs;
// the worker waits for it, so the order of service stays that of the worker.
#include "catalogue/amazon_xml.h"
#include "catalogue/search.h"
#include "net/downloader.h"
#include "wnd/ui_thread.h"

class CPreferences;
struct CSiteSettings;

class CCatalogueHost : private IDownloadOwner {
 public:
  // On the user-interface thread, whose hand-over the application object made. The store
  // index is read from the preferences at each query.
  CCatalogueHost(ISearchView& view, const CPreferences& prefs, const CSiteSettings& site, wnd::UiThread& ui);
  ~CCatalogueHost();
  CCatalogueHost(const CCatalogueHost&) = delete;
  CCatalogueHost& operator=(const CCatalogueHost&) = delete;

  CCatalogueSearch& Search() { return search_; }
  CAmazonXml& Reader() { return reader_; }
  CDownloader& ServerLoader() { return serverLoader_; }
  // "Stop": the page and picture downloaders drain their queues through the completions.
  void Stop();
  // Asks the own server for its current release; false when the request cannot be queued.
  bool StartVersionCheck();
  // Tells the own server which album a downloaded search settled on; nothing is read back.
  void ReportPlayedTitle(const CAlbum& album);

 private:
  // CDownloader as the search sees it.
  class Queue : public IDownloadQueue {
   public:
    explicit Queue(CDownloader& loader) : loader_(loader) {}
    bool AddRequest(const std::string& url, const std::string& path) override { return loader_.AddRequest(url, path); }
    void Start() override { loader_.Start(); }
    std::string CurrentFilePath() const override { return loader_.CurrentFilePath(); }
    bool FinishCurrent() override { return loader_.FinishCurrent(); }
    void SetAbort(bool abort) override { loader_.SetAbort(abort); }
    bool IsAborted() const override { return loader_.IsAborting(); }

   private:
    CDownloader& loader_;
  };

  void OnDownloadDone(CDownloader& loader) override;
  void OnVersionFileDone(CDownloader& loader) override;
  void ShowDownloadMessage(const char* text) override;

  wnd::UiThread& ui_;
  const CSiteSettings& site_;
  CAmazonXml reader_;
  CDownloader pageLoader_;
  CDownloader pictureLoader_;
  CDownloader serverLoader_;
  Queue pages_{pageLoader_};
  Queue pictures_{pictureLoader_};
  CCatalogueSearch search_;
};
