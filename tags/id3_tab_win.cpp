#include "tags/id3_tab_win.h"

#include "player/select.h"
#include "player/wmp_host_win.h"
#include "prefs/pref_tab_win.h"
#include "tags/file_rename.h"
#include "wnd/app.h"
#include "wnd/menu.h"

namespace {

// The fields of each tag text, in the order of the texts: what the file holds, and the
// proposal the user may edit.
struct TextFields {
  int tag;
  int proposal;
};
constexpr TextFields kFields[kTagTextCount] = {
    {IDC_ID3_TAG_TRACK, IDC_ID3_NEW_TRACK},         {IDC_ID3_TAG_TITLE, IDC_ID3_NEW_TITLE},
    {IDC_ID3_TAG_ARTIST, IDC_ID3_NEW_ARTIST},       {IDC_ID3_TAG_ALBUM, IDC_ID3_NEW_ALBUM},
    {IDC_ID3_TAG_YEAR, IDC_ID3_NEW_YEAR},           {IDC_ID3_TAG_GENRE, IDC_ID3_NEW_GENRE},
    {IDC_ID3_TAG_COMMENT, IDC_ID3_NEW_COMMENT},     {IDC_ID3_TAG_COPYRIGHT, IDC_ID3_NEW_COPYRIGHT},
    {IDC_ID3_TAG_URL, IDC_ID3_NEW_URL},             {IDC_ID3_TAG_ENCODER, IDC_ID3_NEW_ENCODER},
};

// A page made without its preference record (allocation failure) works on the defaults.
const CPreferences& PreferencesOrDefaults(const CPrefTab* prefs) {
  if (prefs) return *prefs;
  static const CPreferences defaults;
  return defaults;
}

}  // namespace

CID3Tab::CID3Tab(CPrefTab* prefs, CComponentModule& module, const std::string& siteUrl)
    : CResizablePage(IDD_ID3), m_pPrefs(prefs), m_module(module), m_tags(PreferencesOrDefaults(prefs), siteUrl) {
  m_tags.SetJournal(&m_journal);
}

CID3Tab::~CID3Tab() = default;

const wnd::MessageMap* CID3Tab::GetMessageMap() const {
  static const wnd::MessageMap map(CResizablePage::GetMessageMap(), {
      wnd::OnCommand<&CID3Tab::OnPrevious>(IDC_ID3_PREVIOUS),
      wnd::OnCommand<&CID3Tab::OnNext>(IDC_ID3_NEXT),
      wnd::OnCommand<&CID3Tab::OnRepair>(IDC_ID3_REPAIR),
      wnd::OnCommand<&CID3Tab::OnRename>(IDC_ID3_RENAME),
      wnd::OnCommand<&CID3Tab::OnAllMenu>(IDC_ID3_ALL),
      wnd::OnCommand<&CID3Tab::OnUndo>(IDC_ID3_UNDO),
      wnd::OnMenuCommand<&CID3Tab::OnRepairAll>(ID_REPAIR_ALL),
      wnd::OnMenuCommand<&CID3Tab::OnRenameAll>(ID_RENAME_ALL),
      wnd::OnMessage<&CID3Tab::OnPaint>(WM_PAINT),
      wnd::OnMessage<&CID3Tab::OnDestroy>(WM_DESTROY),
  });
  return &map;
}

BOOL CID3Tab::OnInitDialog() {
  const BOOL result = CResizablePage::OnInitDialog();
  // The invisible media-player control, through which the media-player link follows the
  // Windows Media Player application; without it that link simply finds no player.
  m_pMediaPlayerHost = std::make_unique<CWmpHostWindow>();
  m_mediaPlayer.Attach(m_pMediaPlayerHost->Create(hwnd(), m_module, wnd::LoadResourceString(IDS_APP_TITLE)));
  return result;
}

// The control's player goes before its host; the host window itself goes with this window.
LRESULT CID3Tab::OnDestroy(WPARAM, LPARAM) {
  m_mediaPlayer.ReleasePlayer();
  m_pMediaPlayerHost.reset();
  return Default();
}

int CID3Tab::SelectPlayer() { return ::SelectPlayer(m_winamp, m_mediaPlayer, m_pPlayer); }

int CID3Tab::RefreshCurrent(const CAlbum* album) { return m_tags.RefreshCurrent(m_winamp, m_mediaPlayer, m_pPlayer, album); }

void CID3Tab::SetField(int id, const std::string& text) const {
  // Rewriting an unchanged field would only move its caret and make it flicker.
  if (wnd::GetWindowString(GetDlgItem(id)) != text) ::SetDlgItemTextA(hwnd(), id, text.c_str());
}

void CID3Tab::Paint() {
  const CTagFile& file = m_tags.GetFile();
  const CTagInfo& info = file.GetInfo();
  SetField(IDC_ID3_PATH, file.GetPath());
  for (std::size_t i = 0; i < kTagTextCount; ++i) {
    SetField(kFields[i].tag, file.IsLoaded() ? info.Get(static_cast<TagText>(i)) : std::string());
  }
  CTagProposal& proposal = m_tags.GetProposal();
  if (!file.IsLoaded()) proposal.ClearAll();
  for (std::size_t i = 0; i < kTagTextCount; ++i) SetField(kFields[i].proposal, proposal.Get(static_cast<TagText>(i)));
}

LRESULT CID3Tab::OnPaint(WPARAM, LPARAM) {
  Paint();
  return Default();
}

// The player is looked for first: with auto-search off no poll has found it.
void CID3Tab::OnPrevious() {
  SelectPlayer();
  m_pPlayer->Previous();
}

void CID3Tab::OnNext() {
  SelectPlayer();
  m_pPlayer->Next();
}

void CID3Tab::OnRepair() {
  SelectPlayer();
  // What the user typed into the proposal is what gets written.
  CTagProposal& proposal = m_tags.GetProposal();
  for (std::size_t i = 0; i < kTagTextCount; ++i) {
    proposal.Set(static_cast<TagText>(i), wnd::GetWindowString(GetDlgItem(kFields[i].proposal)));
  }
  const int repaired = m_tags.RepairFile(*m_pPlayer);
  ::SetDlgItemTextA(hwnd(), IDC_ID3_STATUS, RepairStatusText(repaired));
  if (repaired && m_pAlbumsTab) m_pAlbumsTab->ShowResultsAgain();
  ::InvalidateRect(hwnd(), nullptr, TRUE);
}

void CID3Tab::OnAllMenu() {
  wnd::Menu menu = wnd::MakePopupMenu();
  AppendMenuA(menu.get(), MF_STRING, ID_RENAME_ALL, "Rename all tracks of the playlist");
  AppendMenuA(menu.get(), MF_STRING, ID_REPAIR_ALL, "Repair all tracks of the playlist");
  POINT at;
  GetCursorPos(&at);
  TrackPopupMenu(menu.get(), TPM_CENTERALIGN | TPM_LEFTBUTTON, at.x, at.y, 0, hwnd(), nullptr);
}

void CID3Tab::OnRename() {
  SelectPlayer();
  const int renamed = m_tags.RenameFile(*m_pPlayer);
  ::SetDlgItemTextA(hwnd(), IDC_ID3_STATUS, RenameStatusText(renamed));
  ::InvalidateRect(hwnd(), nullptr, TRUE);
}

void CID3Tab::OnRepairAll() {
  if (!m_pPrefs) return;
  SelectPlayer();
  CPlaylistRuns(m_tags, *m_pPrefs, *this).RepairAll();
}

void CID3Tab::OnRenameAll() {
  if (!m_pPrefs) return;
  SelectPlayer();
  CPlaylistRuns(m_tags, *m_pPrefs, *this).RenameAll();
}

BOOL CID3Tab::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == 'Z' && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
    char kind[16] = {};
    GetClassNameA(msg->hwnd, kind, sizeof kind);
    const bool typing = lstrcmpiA(kind, "Edit") == 0 && (GetWindowLongA(msg->hwnd, GWL_STYLE) & ES_READONLY) == 0;
    if (!typing) {
      OnUndo();
      return TRUE;
    }
  }
  return CResizablePage::PreTranslateMessage(msg);
}

void CID3Tab::OnUndo() {
  const std::vector<CUndoGroup> groups = m_journal.ReadGroups();
  const CUndoGroup* last = LastUndoable(groups);
  if (!last) {
    ::SetDlgItemTextA(hwnd(), IDC_ID3_STATUS, kNothingToUndo);
    return;
  }
  // One file is taken back at once; a run, or what a crash left, only after a question.
  if ((last->IsRun() || !last->finished) && !AskYesNo(UndoQuestion(*last))) return;
  Undo(*last);
}

void CID3Tab::OfferUnfinishedUndo() {
  const std::vector<CUndoGroup> groups = m_journal.ReadGroups();
  const CUndoGroup* run = UnfinishedRun(groups);
  if (run && AskYesNo(UndoQuestion(*run))) wnd::ShowMessage(Undo(*run), MB_OK | MB_ICONINFORMATION);
}

std::string CID3Tab::Undo(const CUndoGroup& group) {
  SelectPlayer();
  const std::string report = UndoReport(UndoGroup(m_journal, group, *m_pPlayer, m_tags.GetFile()));
  // The loaded file may hold its old tags or name again.
  m_tags.BuildProposal(m_tags.GetLastAlbum());
  ::SetDlgItemTextA(hwnd(), IDC_ID3_STATUS, report.c_str());
  if (m_pAlbumsTab) m_pAlbumsTab->ShowResultsAgain();
  ::InvalidateRect(hwnd(), nullptr, TRUE);
  return report;
}

// A run holds this thread until it ends: the page is painted now, not from the message loop.
void CID3Tab::ShowStatus(const std::string& text) {
  ::SetDlgItemTextA(hwnd(), IDC_ID3_STATUS, text.c_str());
  ::RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

bool CID3Tab::AskYesNo(const std::string& question) { return wnd::ShowMessage(question, MB_YESNO | MB_ICONWARNING) == IDYES; }

void CID3Tab::Warn(const std::string& text) { wnd::ShowMessage(text, MB_OK | MB_ICONWARNING); }

bool CID3Tab::IsSearching() { return m_pAlbumsTab && m_pAlbumsTab->IsSearching(); }

void CID3Tab::SearchCache(const std::string& artist) {
  if (m_pAlbumsTab) m_pAlbumsTab->SearchCache(artist);
}

void CID3Tab::BeginSearch(const std::string& artist) {
  if (m_pAlbumsTab) m_pAlbumsTab->BeginSearch(artist, false);
}

void CID3Tab::Repaint() { ::InvalidateRect(hwnd(), nullptr, TRUE); }
