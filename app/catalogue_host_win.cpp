#include "app/catalogue_host_win.h"

#include "net/wininet_session_win.h"
#include "prefs/preferences.h"
#include "wnd/app.h"

CCatalogueHost::CCatalogueHost(ISearchView& view, const CPreferences& prefs, const CSiteSettings& site,
                               wnd::UiThread& ui)
    : ui_(ui),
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

void CCatalogueHost::Stop() {
  pageLoader_.SetAbort(true);
  pictureLoader_.SetAbort(true);
}

void CCatalogueHost::OnDownloadDone(CDownloader& loader) {
  const IDownloadQueue& finished = &loader == &pictureLoader_ ? pictures_ : pages_;
  ui_.Run([this, &finished] { search_.OnDownloadComplete(finished); });
}

void CCatalogueHost::OnVersionFileDone(CDownloader& loader) {
  loader.FinishCurrent();
  loader.SetKind(kDownloadReport);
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
