// The program's download path without its windows: one CDownloader on the WinInet session
// fetching the same requests one after another, each completion step finishing its request on
// the worker thread. Beside fetch_floor_bench it shows what the worker and WinInet add to the
// platform's floor. Used by scripts/bench-search.sh.
//   fetch_downloader_bench PORT REQUESTS FOLDER
// REQUESTS has one "VERB TARGET" a line (GET, or POST with no body); FOLDER receives 1.cv ...
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "net/downloader.h"
#include "net/wininet_session_win.h"

namespace {

class Owner final : public IDownloadOwner {
 public:
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  int completed = 0;
  int failed = 0;

  void OnDownloadDone(CDownloader& loader) override {
    DWORD attributes = GetFileAttributesA(loader.CurrentFilePath().c_str());
    failed += attributes == INVALID_FILE_ATTRIBUTES;
    loader.FinishCurrent();
    ++completed;
    if (loader.IsIdle()) SetEvent(done);
  }
  void OnVersionFileDone(CDownloader& loader) override { OnDownloadDone(loader); }
  void ShowDownloadMessage(const char* text) override { std::fprintf(stderr, "%s", text); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string base = std::string("http://127.0.0.1:") + argv[1];
  std::vector<std::pair<bool, std::string>> requests;
  std::ifstream in(argv[2]);
  for (std::string verb, target; in >> verb >> target;) requests.emplace_back(verb == "POST", base + target);
  const std::string folder = argv[3];

  Owner owner;
  CDownloader pages(owner, kDownloadPages, net::CreateWinInetSession());
  CDownloader pictures(owner, kDownloadPictures, net::CreateWinInetSession());
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  // Pages and pictures go to their own downloaders, as in a search, but one after another.
  for (size_t i = 0; i < requests.size(); ++i) {
    CDownloader& loader = requests[i].first ? pictures : pages;
    ResetEvent(owner.done);
    if (!loader.AddRequest(requests[i].second, folder + "\\" + std::to_string(i + 1) + ".cv")) return 1;
    loader.Start();
    WaitForSingleObject(owner.done, INFINITE);
  }
  QueryPerformanceCounter(&end);
  if (owner.failed) {
    std::fprintf(stderr, "%d of %zu requests failed\n", owner.failed, requests.size());
    return 1;
  }
  std::printf("%.1f\n", 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart));
  return 0;
}
