#include "app/catalogue_host_win.h"

#include "prefs/preferences.h"

CCatalogueHost::CCatalogueHost(ISearchView& view, const CPreferences& prefs, const CSiteSettings& site)
    : pageLoader_(*this, kDownloadPages, net::CreateWinInetSession()),
      pictureLoader_(*this, kDownloadPictures, net::CreateWinInetSession()),
      serverLoader_(*this, kDownloadReport, net::CreateWinInetSession()),
      search_(reader_, pages_, pictures_, view, site, prefs.m_nServer) {}

CCatalogueHost::~CCatalogueHost() {
  // Workers waiting for the user-interface thread must not wait for it any longer: the
  // downloaders below stop and join them.
  ui_.Close();
}

void CCatalogueHost::Stop() {
  pageLoader_.SetAbort(true);
  pictureLoader_.SetAbort(true);
}

void CCatalogueHost::OnDownloadDone(CDownloader&) {
  ui_.Run([this] { search_.OnDownloadComplete(); });
}

void CCatalogueHost::OnVersionFileDone(CDownloader& loader) {
  loader.FinishCurrent();
  loader.SetKind(kDownloadReport);
}

void CCatalogueHost::ShowDownloadMessage(const char* text) {
  ui_.Run([text] { MessageBoxA(nullptr, text, "Corvantis", MB_OK); });
}
