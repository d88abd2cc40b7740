#pragma once
// CDownloader fetches addresses over HTTP into files on worker threads. Each downloader keeps
// one queue of open requests, each with the output file that receives its body; new requests
// go to the head and the head is served first. One worker thread per downloader serves the
// requests one at a time, each up to its completion step, until the queue is empty, and then
// waits for the next Start. Every served request ends in the owner's completion step for the
// downloader's kind, whatever happened to it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "net/http_session.h"

class CDownloader;

// The kind selects the verb and the completion step; it belongs to the downloader.
enum DownloadKind : int32_t {
  kDownloadPages = 0,     // GET, OnDownloadDone
  kDownloadPictures = 1,  // POST with no body, OnDownloadDone
  kDownloadVersion = 2,   // GET, OnVersionFileDone
  kDownloadReport = 3,    // GET, the worker finishes the request itself
};

// What the owner of a downloader provides. The completion steps run on the worker thread; an
// owner whose steps touch windows hands them to its user-interface thread from there, and must
// not make them wait for the thread that destroys the downloader. A step reads CurrentFilePath
// and calls FinishCurrent; it may queue further requests. The body is written to a temporary
// file beside the output file, which it replaces only once the whole body of a 2xx answer is
// on the disk: when the transfer failed, was refused, was stopped or got an error status, the
// step still runs and the output file holds what it held before (or does not exist).
class IDownloadOwner {
 public:
  virtual void OnDownloadDone(CDownloader& loader) = 0;
  virtual void OnVersionFileDone(CDownloader& loader) = 0;
  // "Parse URL Sucked\n" or "access denied\n", shown with an OK button.
  virtual void ShowDownloadMessage(const char* text) = 0;

 protected:
  ~IDownloadOwner() = default;
};

class CDownloader {
 public:
  CDownloader(IDownloadOwner& owner, int32_t kind, std::unique_ptr<net::IHttpSession> session);
  // Stops the running worker without further completion steps, waits for it (at most the
  // transfer time-outs), then removes the temporary files of requests never finished.
  virtual ~CDownloader();
  CDownloader(const CDownloader&) = delete;
  CDownloader& operator=(const CDownloader&) = delete;

  // Queues the address with its output file; the temporary file beside it is created now, the
  // output file is left alone. False, with the queue unchanged, when the address is not an
  // http:// address ("Parse URL Sucked\n" is shown) or the file cannot be created. A request
  // added while the head is being transferred goes right behind it. Does not start a transfer.
  bool AddRequest(const std::string& url, const std::string& filePath);
  // Begins a worker unless one is running or the queue is empty; true when a worker runs.
  // When no thread can be made, the queued requests are completed unsent, here.
  bool Start();
  bool IsIdle() const;
  // The output file of the head request, or "" when the queue is empty.
  std::string CurrentFilePath() const;
  // Drops the head; false when the queue is empty or the head's body is being written. The
  // temporary file of a request never served is removed.
  bool FinishCurrent();

  int32_t GetKind() const { return m_nKind; }
  void SetKind(int32_t kind) { m_nKind = kind; }
  // While set, the transfer in progress is cut off from this side at once and requests are
  // completed without being sent, so the queue drains through the completion steps.
  void SetAbort(bool abort);
  bool IsAborting() const { return m_bAbort; }
  // A transfer that is still running this long after its request was sent fails, however
  // steadily the server drips its answer; the time-outs only bound the pauses between bytes.
  void SetTransferLimit(std::chrono::milliseconds limit) { m_transferLimit = limit; }
  static constexpr std::chrono::milliseconds kTransferLimit{60000};

 private:
  struct Request {
    uint64_t id;
    net::HttpTarget target;
    bool post;
    std::string path;
    std::string tempPath;
    std::FILE* file;  // on tempPath, until the transfer ends
  };

  static void CloseOutputFile(Request& request, bool complete);
  bool WakeWorker();
  void Serve();
  void ServeQueue(std::unique_lock<std::mutex>& lock);
  bool Transfer(Request& request);
  void RunCompletion();
  void RemoveServed(uint64_t servedId);

  IDownloadOwner& m_owner;
  std::unique_ptr<net::IHttpSession> m_pSession;
  std::atomic<int32_t> m_nKind;
  std::atomic<bool> m_bAbort{false};
  std::chrono::milliseconds m_transferLimit = kTransferLimit;

  mutable std::mutex m_mutex;  // guards everything below
  std::list<Request> m_listRequests;
  uint64_t m_nNextId = 1;
  bool m_bRequestSent = false;   // the head is in a worker's hands, up to its completion step
  bool m_bTransferring = false;  // ... and its body is being written
  bool m_bWorkerRunning = false;  // the worker is serving the queue
  bool m_bClosing = false;
  std::condition_variable m_wake;
  std::thread m_worker;
};
