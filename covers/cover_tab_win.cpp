#include "covers/cover_tab_win.h"

#include "albums/search_host.h"
#include "base/files.h"
#include "catalogue/album.h"
#include "covers/cover_file.h"
#include "prefs/preferences.h"
#include "wnd/app.h"

namespace {
constexpr char kNoAlbumPicture[] = "ALIEN_BIG";
}  // namespace

const wnd::MessageMap* CCoverTab::GetMessageMap() const {
  static const wnd::MessageMap map(CResizablePage::GetMessageMap(), {
      wnd::OnCommand<&CCoverTab::OnSave>(IDC_COVER_SAVE),
      wnd::OnCommand<&CCoverTab::OnReload>(IDC_COVER_RELOAD),
      wnd::OnMessage<&CCoverTab::OnPaint>(WM_PAINT),
      wnd::OnMessage<&CCoverTab::OnDoubleClick>(WM_LBUTTONDBLCLK),
  });
  return &map;
}

void CCoverTab::DoDataExchange(wnd::DataExchange& dx) {
  dx.Control(IDC_COVER_PICTURE, m_picture);
  dx.Control(IDC_COVER_STATUS, m_editStatus);
}

int CCoverTab::SetAlbum(CAlbum* album) {
  m_pAlbum = album;
  UpdateCover();
  return 0;
}

int CCoverTab::UpdateCover() {
  if (!m_bShown) return 0;
  if (!m_pAlbum) {
    m_picture.LoadPicture(kNoAlbumPicture);
  } else {
    SetStatus("");
    ShowCoverPicture(m_pAlbum->GetLargePictureFileName(), m_pAlbum->GetPictureFileName(),
                     [this](const std::string& path) { return m_picture.LoadPicture(path); });
  }
  ::InvalidateRect(hwnd(), nullptr, TRUE);
  ::UpdateWindow(hwnd());
  return 1;
}

// The source is the large picture whatever the page shows: with only the medium one cached
// there is nothing to save, and a placeholder or an error page is never saved as a cover.
void CCoverTab::OnSave() {
  if (!m_pAlbum) return;
  const std::string& folder = m_pPrefs->m_strCoverFolder;
  const std::string target = CoverSavePath(folder, m_pAlbum->GetArtist(), m_pAlbum->GetProductName());
  // A picture it replaces is recorded first; one that cannot be recorded is not replaced.
  const bool journaled = !target.empty() && m_pSaveJournal;
  const bool recorded = !journaled || m_pSaveJournal->BeforeReplace(target);
  const bool saved = !target.empty() && recorded &&
                     SaveCoverPicture(m_pAlbum->GetLargePictureFileName(), target,
                                      [this](const std::string& path) { return m_picture.Decodes(path); });
  if (journaled) m_pSaveJournal->AfterReplace(target);
  SetStatus(saved ? kCoverSaved + folder : kCannotSaveCover);
}

// A file that stays shows the system's reason once; asking for a download of a picture that is
// still there would fetch nothing.
void CCoverTab::OnReload() {
  if (!m_pAlbum) return;
  const std::string large = m_pAlbum->GetLargePictureFileName();
  if (files::IsRegularFile(large) && !::DeleteFileA(large.c_str())) {
    const DWORD error = ::GetLastError();
    wnd::ShowMessage(wnd::SystemErrorText(error), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  m_pSheet->ReloadLargeCover();
}

LRESULT CCoverTab::OnPaint(WPARAM, LPARAM) {
  if (!m_bShown) {
    m_bShown = 1;
    UpdateCover();
  }
  return Default();
}

LRESULT CCoverTab::OnDoubleClick(WPARAM, LPARAM) {
  SendMenuCommandToSheet(ID_SHOW_MINI);
  return Default();
}
