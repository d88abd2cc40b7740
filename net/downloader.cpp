#include "net/downloader.h"

#include <system_error>
#include <utility>

#include "base/files.h"

namespace {

// Each read costs a socket receive and its round trips to the wineserver under Wine: a 50 KB
// picture in 256-byte blocks took about 10 ms, in blocks of this size well under 1. The abort
// flag is still seen at every block.
constexpr int kBlockSize = 16384;

// Names of the temporary files, unique in the process: two requests may share a target.
std::atomic<uint64_t> g_nTempFiles{0};

}  // namespace

// Closes the request's temporary file. A body that arrived whole and reached the disk takes
// the place of the target; anything else is removed, and the target keeps what it held, so a
// failed or stopped transfer never costs an earlier cached file.
void CDownloader::CloseOutputFile(Request& request, bool complete) {
  if (!request.file) return;
  const bool closed = std::fclose(request.file) == 0;
  request.file = nullptr;
  if (!(complete && closed && files::MoveReplacing(request.tempPath, request.path))) {
    std::remove(request.tempPath.c_str());
  }
}

CDownloader::CDownloader(IDownloadOwner& owner, int32_t kind, std::unique_ptr<net::IHttpSession> session)
    : m_owner(owner), m_pSession(std::move(session)), m_nKind(kind) {}

CDownloader::~CDownloader() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bClosing = true;
    m_bAbort = true;
  }
  m_wake.notify_one();
  m_pSession->Cancel();
  if (m_worker.joinable()) m_worker.join();
  for (Request& request : m_listRequests) CloseOutputFile(request, false);
  m_listRequests.clear();
  m_pSession.reset();  // the connection and the root internet object go last
}

bool CDownloader::AddRequest(const std::string& url, const std::string& filePath) {
  net::HttpTarget target;
  if (!net::SplitHttpUrl(url, target)) {
    m_owner.ShowDownloadMessage("Parse URL Sucked\n");
    return false;
  }
  // The body goes to a file beside the target, in the same folder so that it can take the
  // target's place in one step. A folder can never be replaced by a file.
  if (files::IsFolder(filePath)) return false;
  std::string tempPath = filePath + "." + std::to_string(++g_nTempFiles) + ".tmp";
  std::FILE* file = std::fopen(tempPath.c_str(), "wb");
  if (!file) return false;
  // Blocks go straight to the disk, so a failed write shows at once.
  std::setvbuf(file, nullptr, _IONBF, 0);

  std::lock_guard<std::mutex> lock(m_mutex);
  auto at = m_listRequests.begin();
  if (m_bRequestSent) ++at;
  m_listRequests.insert(at, Request{m_nNextId++, std::move(target), m_nKind == kDownloadPictures, filePath,
                                    std::move(tempPath), file});
  return true;
}

void CDownloader::SetAbort(bool abort) {
  // The flag first: a worker that registers its request after the cancel still sees it.
  m_bAbort = abort;
  if (abort) {
    m_pSession->Cancel();
  } else {
    m_pSession->Resume();
  }
}

bool CDownloader::Start() {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_bWorkerRunning) return true;
  if (m_listRequests.empty() || m_bClosing) return false;
  if (WakeWorker()) return true;
  // No thread for a worker: the queue is completed here without being sent, so that every
  // request still ends in its step and a search still ends. A step that starts this
  // downloader again finds it running; what it queues is completed by this loop.
  m_bWorkerRunning = true;
  while (!m_listRequests.empty() && !m_bClosing) {
    Request& head = m_listRequests.front();
    const uint64_t servedId = head.id;
    CloseOutputFile(head, false);
    m_bRequestSent = true;
    lock.unlock();
    RunCompletion();
    lock.lock();
    RemoveServed(servedId);
  }
  m_bWorkerRunning = false;
  return false;
}

bool CDownloader::IsIdle() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_listRequests.empty();
}

std::string CDownloader::CurrentFilePath() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_listRequests.empty() ? std::string() : m_listRequests.front().path;
}

bool CDownloader::FinishCurrent() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // While a worker writes the head's file, only that worker may finish it (after the transfer).
  if (m_listRequests.empty() || m_bTransferring) return false;
  m_bRequestSent = false;
  // A served request's file is closed already; one never served leaves its target alone.
  CloseOutputFile(m_listRequests.front(), false);
  m_listRequests.pop_front();
  return true;
}

// Called with m_mutex held. The worker thread is made at the first start and then kept: a
// thread costs about 5 ms to make under Wine, more than a picture's transfer.
bool CDownloader::WakeWorker() {
  if (!m_worker.joinable()) {
    try {
      m_worker = std::thread(&CDownloader::Serve, this);
    } catch (const std::system_error&) {
      return false;
    }
  }
  m_bWorkerRunning = true;
  m_wake.notify_one();
  return true;
}

// The worker's life: asleep until Start, then serving the queue until it is empty.
void CDownloader::Serve() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_bClosing || m_bWorkerRunning; });
    if (m_bClosing) break;
    ServeQueue(lock);
  }
  m_bWorkerRunning = false;
}

// Called with m_mutex held through the lock; it is let go during transfers and steps.
void CDownloader::ServeQueue(std::unique_lock<std::mutex>& lock) {
  while (!m_bClosing && !m_listRequests.empty()) {
    Request& served = m_listRequests.front();
    const uint64_t servedId = served.id;
    m_bRequestSent = true;
    m_bTransferring = true;
    lock.unlock();
    const bool complete = !m_bAbort && Transfer(served);
    CloseOutputFile(served, complete);
    lock.lock();
    m_bTransferring = false;
    if (m_bClosing) break;
    lock.unlock();
    RunCompletion();
    lock.lock();
    RemoveServed(servedId);
  }
  m_bWorkerRunning = false;
}

bool CDownloader::Transfer(Request& request) {
  const auto deadline = std::chrono::steady_clock::now() + m_transferLimit;
  const std::unique_ptr<net::IHttpAnswer> answer = m_pSession->Send(request.target, request.post);
  if (!answer) return false;
  const int status = answer->Status();
  if (status == 401) {
    m_owner.ShowDownloadMessage("access denied\n");
    return false;
  }
  // An error answer (a 404 page, a 500 page) is no page and no picture: the file keeps what
  // it held, as after a failed transfer, and the step finds out from that.
  if (status < 200 || status > 299) return false;
  char block[kBlockSize];
  while (!m_bAbort) {
    const int got = answer->Read(block, kBlockSize);
    if (got == 0) return true;
    if (got < 0 || std::fwrite(block, 1, static_cast<size_t>(got), request.file) != static_cast<size_t>(got)) {
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
  }
  return false;
}

void CDownloader::RunCompletion() {
  switch (m_nKind) {
    case kDownloadPages:
    case kDownloadPictures:
      m_owner.OnDownloadDone(*this);
      break;
    case kDownloadVersion:
      m_owner.OnVersionFileDone(*this);
      break;
    default:
      FinishCurrent();
      break;
  }
}

// Called with m_mutex held. A step that left the served request queued would have it served
// again and again.
void CDownloader::RemoveServed(uint64_t servedId) {
  for (auto it = m_listRequests.begin(); it != m_listRequests.end(); ++it) {
    if (it->id != servedId) continue;
    if (it == m_listRequests.begin()) m_bRequestSent = false;
    m_listRequests.erase(it);
    break;
  }
}
