#include "prefs/pref_tab_win.h"

#include <shlobj.h>
#include <shellapi.h>

#include "prefs/cache_folder.h"
#include "wnd/app.h"

namespace {

// The stores' web hosts, in the order of the store index: US, UK, Germany.
constexpr const char* kStores[] = {"www.amazon.com", "www.amazon.co.uk", "www.amazon.de"};

}  // namespace

const wnd::MessageMap* CPrefTab::GetMessageMap() const {
  static const wnd::MessageMap map(CResizablePage::GetMessageMap(), {
      wnd::OnMessage<&CPrefTab::OnShowWindow>(WM_SHOWWINDOW),
      wnd::OnCommand<&CPrefTab::OnSave>(IDC_PREF_SAVE),
      wnd::OnCommand<&CPrefTab::OnDefault>(IDC_PREF_DEFAULT),
      wnd::OnCommand<&CPrefTab::OnBrowse>(IDC_PREF_BROWSE),
      wnd::OnCommand<&CPrefTab::OnClearCache>(IDC_PREF_CLEAR_CACHE),
  });
  return &map;
}

BOOL CPrefTab::OnInitDialog() {
  const BOOL result = CResizablePage::OnInitDialog();
  for (const char* store : kStores) {
    ::SendDlgItemMessageA(hwnd(), IDC_PREF_SERVER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(store));
  }
  return result;
}

// Painting and Save go through the controls in the same order.
void CPrefTab::DoDataExchange(wnd::DataExchange& dx) {
  dx.Check(IDC_PREF_AUTO_SCAN, m_bAutoScan);
  dx.Check(IDC_PREF_AUTO_SEARCH, m_bAutoSearch);
  dx.Text(IDC_PREF_COPYRIGHT, m_strCopyright);
  dx.Text(IDC_PREF_COVER_FOLDER, m_strCoverFolder);
  dx.Text(IDC_PREF_P2P_CLIENT, m_strP2PClient);
  dx.Text(IDC_PREF_ENCODER, m_strEncoder);
  dx.Text(IDC_PREF_FILE_NAME_FORMAT, m_strFileNameFormat);
  dx.Check(IDC_PREF_ONLY_SEARCHED_ARTIST, m_bOnlySearchedArtist);
  dx.Selection(IDC_PREF_SERVER, m_nServer);
  dx.Check(IDC_PREF_V1_ONLY, m_bV1Only);
  dx.Check(IDC_PREF_REMOVE_DUPLICATES, m_bRemoveDuplicates);
  dx.Check(IDC_PREF_MODIFY_EXISTING, m_bModifyExisting);
  dx.Check(IDC_PREF_TRAY_ON_CLOSE, m_bTrayOnClose);
  dx.Check(IDC_PREF_TRACK_X_OF_Y, m_bTrackXofY);
  dx.Check(IDC_PREF_EMBED_COVER, m_bEmbedCover);
}

// What was typed or ticked and not saved goes back to the record's values when the page is
// shown again.
LRESULT CPrefTab::OnShowWindow(WPARAM shown, LPARAM) {
  if (shown) UpdateData(false);
  return Default();
}

void CPrefTab::Repaint() {
  UpdateData(false);
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void CPrefTab::OnSave() {
  UpdateData(true);
  wnd::ShowMessage(SavePreferences() ? "Preferences saved" : "Saving failed!", MB_OK | MB_ICONINFORMATION);
  Repaint();
}

void CPrefTab::OnDefault() {
  SetDefaults();
  Repaint();
}

void CPrefTab::OnBrowse() {
  BROWSEINFOA browse{};
  browse.hwndOwner = hwnd();
  browse.lpszTitle = "Select a Starting Directory";
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS;
  if (PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&browse)) {
    char path[MAX_PATH] = "";
    if (SHGetPathFromIDListA(chosen, path)) m_strCoverFolder = WithoutTrailingBackslash(path);
    CoTaskMemFree(chosen);
  }
  Repaint();
}

void CPrefTab::OnClearCache() {
  // The shell takes a list of names, each ended by a NUL, the list by a second one.
  const std::string names = CachePattern(wnd::ModulePath()) + '\0';
  SHFILEOPSTRUCTA operation{};
  operation.hwnd = hwnd();
  operation.wFunc = FO_DELETE;
  operation.pFrom = names.c_str();
  operation.fFlags = FOF_NOCONFIRMATION;
  SHFileOperationA(&operation);
  wnd::ShowMessage(ClearCacheOutcome(CacheFolder(wnd::ModulePath())), MB_OK | MB_ICONINFORMATION);
}
