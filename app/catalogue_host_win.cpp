#include "app/catalogue_host_win.h"

#include <cstdio>

#include "albums/web_actions_win.h"
#include "base/files.h"
#include "net/wininet_session_win.h"
#include "prefs/preferences.h"
#include "prefs/site_settings.h"
#include "server/server_messages.h"
#include "wnd/app.h"

CCatalogueHost::CCatalogueHost(ISearchView& view, const CPreferences& prefs, const CSiteSettings& site,
                               wnd::UiThread& ui)
    : ui_(ui),
      site_(site),
      pageLoader_(*this, kDownloadPages, net::CreateWinInetSession()),
      pictureLoader_(*this, kDownloadPictures, net::CreateWinInetSession()),
      serverLoader_(*this, kDownloadReport, net::CreateWinInetSession()),
      search_(reader_, pages_, pictures_, view, site, prefs.m_nServer) {}

CCatalogueHost::~CCatalogueHost() {
  // All three stop before the first is joined, so that no worker goes on to its next request
  // while another is waited for. Workers waiting for the user-interface thread must not wait
  // for it any longer: the downloaders below join them.
  for (CDownloader* loader : {&serverLoader_, &pictureLoader_, &pageLoader_}) loader->SetAbort(true);
  ui_.Close();
}

void CCatalogueHost::Stop() { search_.Stop(); }

void CCatalogueHost::OnDownloadDone(CDownloader& loader) {
  const IDownloadQueue& finished = &loader == &pictureLoader_ ? pictures_ : pages_;
  ui_.Run([this, &finished] { search_.OnDownloadComplete(finished); });
}

bool CCatalogueHost::StartVersionCheck() {
  serverLoader_.SetKind(kDownloadVersion);
  serverLoader_.SetAbort(false);
  // The file is emptied first: a request that fails leaves it as it was, and an earlier
  // run's answer must not be read as this run's.
  if (std::FILE* file = std::fopen(kVersionFileName, "wb")) std::fclose(file);
  if (!serverLoader_.AddRequest(VersionRequestUrl(site_.ownServerBase), kVersionFileName)) {
    // Left at the version kind, the downloader would read the next report as a version file.
    serverLoader_.SetKind(kDownloadReport);
    return false;
  }
  serverLoader_.Start();
  return true;
}

void CCatalogueHost::ReportPlayedTitle(const CAlbum& album) {
  const std::string url = PlayedTitleReportUrl(site_.ownServerBase, album, HasPreviewPicture(album));
  if (serverLoader_.AddRequest(url, kReportFileName)) serverLoader_.Start();
}

// On the worker thread. The kind goes back first, so that a report queued from now on is
// finished by the worker itself. The question waits for the user on the user-interface
// thread; the worker goes on at once.
void CCatalogueHost::OnVersionFileDone(CDownloader& loader) {
  loader.SetKind(kDownloadReport);
  const std::string path = loader.CurrentFilePath();
  loader.FinishCurrent();
  // A release text is four characters: a long answer is no release and is not read whole.
  constexpr std::uint64_t kLongestAnswer = 4096;
  std::string answer;
  if (!files::ReadWholeFile(path, answer, kLongestAnswer) || !NamesOtherRelease(answer)) return;
  ui_.Post([page = DownloadPageUrl(site_.ownServerBase)] {
    if (wnd::ShowMessage(kNewVersionQuestion, MB_YESNO | MB_ICONINFORMATION) != IDNO) OpenWebAddress(page);
  });
}

// A worker waits for the user's answer, as it always has. On the user-interface thread the
// message comes from inside a search step (a refused address while queueing): the box opens
// once the step is over, so that completions running in its modal loop find the search whole.
void CCatalogueHost::ShowDownloadMessage(const char* text) {
  const auto show = [text] { wnd::ShowMessage(text, MB_OK); };
  if (ui_.IsCurrentThread()) {
    ui_.Post(show);
  } else {
    ui_.Run(show);
  }
}
