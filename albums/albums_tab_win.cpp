/*
 * Runs the Albums page: it starts searches through the sheet host, scores and sorts each result
 * list, fills the album and track lists and the details, and hands the current album to the other
 * views. A one-second timer follows the player and either starts a new search or scores the listed
 * albums again. m_pResults, m_pCurrentAlbum, m_pTagAlbum and m_bSearching are shared by all
 * handlers: SetResults sets the albums, SetCurrentAlbum the one shown, and FillAlbumList adds rows
 * only for albums not yet shown.
 */
#include "albums/albums_tab_win.h"

#include "albums/album_results.h"
#include "albums/album_sort.h"
#include "albums/album_view.h"
#include "albums/search_host.h"
#include "albums/web_actions_win.h"
#include "base/files.h"
#include "catalogue/naming.h"
#include "catalogue/picture_cache.h"
#include "layout/window_layout_win.h"
#include "prefs/preferences.h"
#include "wnd/app.h"
#include "wnd/menu.h"

namespace {

constexpr char kIdleStatus[] = "Play a music or search something";
constexpr char kNothingFound[] = "Corvantis can't find this artist.";
constexpr UINT_PTR kPollTimer = 0;
constexpr UINT kPollMilliseconds = 1000;
// Sheet page indices, compared with GetSheetActiveIndex and passed to SetSheetActivePage.
constexpr int kCoverPage = 1;
constexpr int kId3Page = 3;
// The picture name ClearDetails loads as the placeholder.
constexpr char kNoAlbumPicture[] = "ALIEN_SMALL";
constexpr char kNoP2PClient[] = "The P2P client set in the preferences isn't available on this computer";
// The context of a column sort: the column, and this bit for descending.
constexpr LPARAM kSortDescendingFlag = 0x100;

struct Column {
  const char* heading;
  int width;
};
constexpr Column kTrackColumns[] = {{"#", 40}, {"Song title", 330}, {"In Playlist", 63}};
constexpr Column kAlbumColumns[] = {{"Album", 200}, {"Artist", 130}, {"Tracks", 50}, {"Year", 53}};

struct Detail {
  int id;
  const char* caption;
};
constexpr Detail kReleaseDate{IDC_ALBUMS_RELEASE_DATE, "Release Date: "};
constexpr Detail kTrackCount{IDC_ALBUMS_TRACK_COUNT, "Number of tracks: "};
constexpr Detail kRating{IDC_ALBUMS_RATING, "Rating: "};
constexpr Detail kPrice{IDC_ALBUMS_PRICE, "Price: "};
constexpr Detail kGenre{IDC_ALBUMS_GENRE, "Genre: "};

// Higher score first; scores lie between -1 and 3, so the difference cannot overflow.
int CALLBACK ByScoreDescending(LPARAM a, LPARAM b, LPARAM) {
  return reinterpret_cast<CAlbum*>(b)->m_nScore - reinterpret_cast<CAlbum*>(a)->m_nScore;
}

// A client rectangle starts at 0, so its bottom is the height.
int ClientHeight(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  return r.bottom;
}

// The context carries the column in its low bits and the descending flag above them; for example,
// column 2 descending is 0x102, compared by column 2 and then negated.
int CALLBACK ByColumn(LPARAM a, LPARAM b, LPARAM context) {
  const int order = CompareAlbums(reinterpret_cast<const CAlbum*>(a), reinterpret_cast<const CAlbum*>(b),
                                  static_cast<int>(context & ~kSortDescendingFlag));
  return context & kSortDescendingFlag ? -order : order;
}

// The selection alone: the focus stays where it is, so the list's own handling of the key
// that follows moves from the row it knows to the same row.
void MarkSelected(const wnd::ListView& list, int row, bool selected) {
  LVITEMA state{};
  // Only the bits named in stateMask change, so focus and the other states stay as they are.
  state.stateMask = LVIS_SELECTED;
  state.state = selected ? LVIS_SELECTED : 0;
  list.SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
}

// Screen coordinates, as TrackPopupMenu takes them.
POINT CursorPosition() {
  POINT at{};
  ::GetCursorPos(&at);
  return at;
}

void AddColumns(const wnd::ListView& list, const Column* columns, int count) {
  for (int i = 0; i < count; ++i) list.InsertColumn(i, columns[i].heading, columns[i].width);
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
}

}  // namespace

const wnd::MessageMap* CAlbumsTab::GetMessageMap() const {
  // Built once on first use and chained to the resizable page's map, which gets every message not
  // listed here.
  static const wnd::MessageMap map(CResizablePage::GetMessageMap(), {
      wnd::OnCommand<&CAlbumsTab::OnSearch>(IDC_ALBUMS_SEARCH),
      wnd::OnMenuCommand<&CAlbumsTab::OnStop>(ID_STOP),
      wnd::OnMenuCommand<&CAlbumsTab::OnReload>(ID_RELOAD),
      wnd::OnMenuCommand<&CAlbumsTab::OnSimilarTunes>(ID_SIMILAR),
      wnd::OnCommand<&CAlbumsTab::OnUseForTags>(IDC_ALBUMS_USE_FOR_TAGS),
      wnd::OnCommand<&CAlbumsTab::ScanPlaylist>(IDC_ALBUMS_SCAN_PLAYLIST),
      wnd::OnTimer<&CAlbumsTab::OnTimer>(),
      wnd::OnNotify<&CAlbumsTab::OnAlbumActivated>(IDC_ALBUMS_LIST, LVN_ITEMACTIVATE),
      wnd::OnNotify<&CAlbumsTab::OnAlbumKeyDown>(IDC_ALBUMS_LIST, LVN_KEYDOWN),
      wnd::OnNotify<&CAlbumsTab::OnAlbumColumnClick>(IDC_ALBUMS_LIST, LVN_COLUMNCLICK),
      wnd::OnCommand<&CAlbumsTab::OnMore>(IDC_ALBUMS_MORE),
      wnd::OnCommand<&CAlbumsTab::OnBuy>(IDC_ALBUMS_BUY),
      wnd::OnMenuCommand<&CAlbumsTab::OnBuyNew>(ID_BUY_NEW),
      wnd::OnMenuCommand<&CAlbumsTab::OnBuyUsed>(ID_BUY_USED),
      wnd::OnMenuCommand<&CAlbumsTab::OnDownload>(ID_DOWNLOAD),
      wnd::OnMenuCommand<&CAlbumsTab::OnLyrics>(ID_LYRICS),
      wnd::OnMenuCommand<&CAlbumsTab::OnLyricsSiteA>(ID_LYRICS_SITE_A),
      wnd::OnMenuCommand<&CAlbumsTab::OnLyricsSiteB>(ID_LYRICS_SITE_B),
      wnd::OnMenuCommand<&CAlbumsTab::OnBiography>(ID_BIOGRAPHY),
      wnd::OnMenuCommand<&CAlbumsTab::OnBiographyEncyclopedia>(ID_BIOGRAPHY_ENCYCLOPEDIA),
      wnd::OnMessage<&CAlbumsTab::OnDoubleClick>(WM_LBUTTONDBLCLK),
      wnd::OnMessage<&CAlbumsTab::OnPaint>(WM_PAINT),
      wnd::OnSize<&CAlbumsTab::OnSize>(),
  });
  return &map;
}

void CAlbumsTab::DoDataExchange(wnd::DataExchange& dx) {
  dx.Control(IDC_ALBUMS_SEARCH_BOX, m_editSearch);
  dx.Control(IDC_ALBUMS_SEARCH, m_buttonSearch);
  dx.Control(IDC_ALBUMS_TRACKS, m_listTracks);
  dx.Control(IDC_ALBUMS_LIST, m_listAlbums);
  dx.Control(IDC_ALBUMS_PICTURE, m_picture);
}

BOOL CAlbumsTab::OnInitDialog() {
  const BOOL result = CResizablePage::OnInitDialog();
  AddColumns(m_listTracks, kTrackColumns, 3);
  AddColumns(m_listAlbums, kAlbumColumns, 4);
  // Album-row mode: the album list's item data are the CAlbum pointers FillAlbumList stores.
  m_listAlbums.m_bScoreColours = 1;
  // Kept in a member because WM_SETFONT does not take ownership of the font, which the control
  // uses for as long as the page lives.
  m_fontStatus = wnd::MakeFont("Arial", 16);
  ::SendMessageA(GetDlgItem(IDC_ALBUMS_STATUS), WM_SETFONT, reinterpret_cast<WPARAM>(m_fontStatus.get()), TRUE);
  SetTimer(kPollTimer, kPollMilliseconds);
  ShowAlbumDetails();
  // The first base; OnSize measures it again until the sheet is laid out.
  MeasureBase();
  return result;
}

void CAlbumsTab::MeasureBase() {
  m_base = {ClientHeight(hwnd()), layout::ChildRectInParent(m_listTracks.hwnd()),
            layout::ChildRectInParent(m_listAlbums.hwnd())};
}

// The lists share the height beyond the base layout. The base is the page as the sheet laid
// it out at its first size, measured rather than taken from one dialog font's figures, so the
// page grows exactly as the window does: the main window remembers that height with its place.
void CAlbumsTab::OnSize(UINT sizeType, int width, int height) {
  CResizablePage::OnSize(sizeType, width, height);
  // Before the sheet is laid out, each size only replaces the base, so the base ends at the size
  // the sheet settled on.
  if (!IsSheetLaidOut()) return MeasureBase();
  const layout::AlbumsLayout stretched = layout::StretchAlbums(m_base, height);
  for (const auto& [list, r] :
       {std::pair{m_listTracks.hwnd(), stretched.tracks}, std::pair{m_listAlbums.hwnd(), stretched.albums}}) {
    SetWindowPos(list, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Enter in the search box is the Search command, taken on its release; the press must not
// reach the dialog, which would run the default button as well.
BOOL CAlbumsTab::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd == m_editSearch.hwnd() && msg->wParam == VK_RETURN &&
      (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP)) {
    if (msg->message == WM_KEYUP) OnSearch();
    // TRUE marks both the press and the release as handled, so neither goes to the dialog.
    return TRUE;
  }
  return CResizablePage::PreTranslateMessage(msg);
}

bool CAlbumsTab::BeginSearch(const std::string& text, bool reload) {
  if (m_bSearching || text.empty()) return false;
  // Set before StartSearch, so another call while this search runs returns false.
  m_bSearching = 1;
  m_buttonSearch.SetText("Stop");
  // Kept for FillAlbumList's only-searched-artist filter.
  m_strSearchedArtist = text;
  m_pSheet->StartSearch(text, reload, true);
  return true;
}

void CAlbumsTab::OnSearch() {
  if (m_bSearching) {
    m_pSheet->StopSearch();
    return;
  }
  if (BeginSearch(m_editSearch.GetText(), false)) {
    m_editSearch.SetSel(0, -1);
    m_editSearch.ScrollCaret();
  }
}

// Also with no search running: the pages and covers a cached search lacked, which come in
// behind it, stop coming.
void CAlbumsTab::OnStop() { m_pSheet->StopSearch(); }

void CAlbumsTab::OnReload() {
  // Example: with no current album and no proposed artist, the search box text is used; if that is
  // empty too, BeginSearch refuses.
  std::string text = m_pCurrentAlbum ? m_pCurrentAlbum->GetArtist() : m_pID3Tab->GetProposalArtist();
  if (text.empty()) text = m_editSearch.GetText();
  if (BeginSearch(text, true)) {
    // Selects as many leading characters as the reloaded text has.
    m_editSearch.SetSel(0, static_cast<int>(text.size()));
    m_editSearch.ScrollCaret();
  }
}

void CAlbumsTab::OnSimilarTunes() {
  // Sets the same searching state as BeginSearch but keeps m_strSearchedArtist; FillAlbumList does
  // not filter by artist during a similarity search.
  if (m_bSearching || !m_pCurrentAlbum) return;
  m_bSearching = 1;
  m_buttonSearch.SetText("Stop");
  m_pSheet->SimilarSearch(m_pCurrentAlbum);
}

void CAlbumsTab::OnUseForTags() {
  // The current album becomes the one the tags follow, then the ID3 page is shown with its new
  // proposal.
  m_pTagAlbum = m_pCurrentAlbum;
  m_pID3Tab->BuildProposal(m_pTagAlbum);
  SetSheetActivePage(kId3Page);
}

void CAlbumsTab::OnTimer(UINT_PTR id) {
  if (id != kPollTimer) return;
  // Only when following the player, with no search running, and when RefreshCurrent returns true.
  if (m_pPrefs->FollowsPlayer() && !m_bSearching && m_pID3Tab->RefreshCurrent(nullptr)) {
    const std::string& artist = m_pID3Tab->GetProposalArtist();
    if (m_pCurrentAlbum && MakeArtistKey(artist) == m_pCurrentAlbum->GetArtistKey()) {
      // Another track by the same artist: the albums listed are scored again, no search.
      m_pCurrentAlbum = nullptr;
      // OnSearchDone scores the list again with the new title and, since the current album was
      // cleared, makes the best album for that title current.
      OnSearchDone(m_pResults);
    } else {
      BeginSearch(artist, false);
    }
    if (GetSheetActiveIndex() == kId3Page) m_pID3Tab->Paint();
  }
  // Runs on every tick, whether the player changed or not.
  if (GetSheetActiveIndex() == kCoverPage) m_pSheet->FetchLargeCover();
}

void CAlbumsTab::SearchCache(const std::string& artist) {
  // Unlike BeginSearch, this neither sets the searching flag nor changes the button.
  m_strSearchedArtist = artist;
  m_pSheet->StartSearch(artist, false, false);
}

void CAlbumsTab::ScanPlaylist() {
  const std::vector<bool> marks = ::ScanPlaylist(*m_pID3Tab, m_pCurrentAlbum, m_pTagAlbum, *m_pPrefs);
  for (std::size_t track = 0; track < marks.size(); ++track) {
    // Row indices equal track indices because FillTrackList inserts the tracks in order; column 2
    // is In Playlist.
    if (marks[track]) m_listTracks.SetItemText(static_cast<int>(track), 2, "Yes");
  }
}

void CAlbumsTab::ShowResultsAgain() {
  if (!m_bSearching) OnSearchDone(m_pResults);
}

void CAlbumsTab::SetResults(const CAlbumList* albums) {
  m_pResults = albums;
  m_pTracksShown = nullptr;
  if (albums && !albums->empty()) {
    // Scoring must come before picking, which reads only the scores.
    ScoreAlbums(albums, m_pID3Tab->GetCurrentTitle(), m_pID3Tab->GetTagAlbum());
    m_pTagAlbum = PickBestAlbum(albums, files::IsRegularFile);
    m_listAlbums.m_strMarkedAsin = m_pTagAlbum->GetAsin();
    // An album already current stays current; only without one does the picked album become
    // current.
    SetCurrentAlbum(m_pCurrentAlbum ? m_pCurrentAlbum : m_pTagAlbum);
  } else {
    m_pTagAlbum = nullptr;
    m_pCurrentAlbum = nullptr;
    HandAlbumToViews();
    m_pID3Tab->BuildProposal(nullptr);
    ShowAlbumDetails();
  }
  FillAlbumList();
}

void CAlbumsTab::OnSearchDone(const CAlbumList* albums) {
  m_buttonSearch.SetText("&Search");
  m_bSearching = 0;
  SetResults(albums);
  if (m_pID3Tab->hwnd()) ::InvalidateRect(m_pID3Tab->hwnd(), nullptr, TRUE);
  if (m_listAlbums.GetItemCount() > 0) {
    // Back to the top before the sort puts the highest scores first.
    m_listAlbums.Scroll(0, -1000);
    m_listAlbums.SortItems(ByScoreDescending, 0);
  }
  // After SetResults, so this text replaces the idle status that ClearDetails may have written.
  if (!albums || albums->empty()) SetStatus(kNothingFound);
}

void CAlbumsTab::SetCurrentAlbum(CAlbum* album) {
  m_pCurrentAlbum = album;
  // m_nMatchedTrack is -1 when no track matched, which leaves no red row.
  if (album) m_listTracks.m_nHighlightRow = album->m_nMatchedTrack;
  HandAlbumToViews();
  // The proposal follows the album for tags, not the album being looked at.
  m_pID3Tab->BuildProposal(m_pTagAlbum);
  ShowAlbumDetails();
}

void CAlbumsTab::HandAlbumToViews() const {
  for (IAlbumView* view : m_listAlbumViews) {
    if (view) view->SetAlbum(m_pCurrentAlbum);
  }
}

LRESULT CAlbumsTab::OnAlbumActivated(NMHDR& header) {
  const auto& activate = reinterpret_cast<NMITEMACTIVATE&>(header);
  // iItem is -1 when the activation is not on a row.
  if (activate.iItem >= 0) SetCurrentAlbum(reinterpret_cast<CAlbum*>(m_listAlbums.GetItemData(activate.iItem)));
  return 0;
}

LRESULT CAlbumsTab::OnAlbumKeyDown(NMHDR& header) {
  const WORD key = reinterpret_cast<NMLVKEYDOWN&>(header).wVKey;
  if (key != VK_UP && key != VK_DOWN) return 0;
  const int selected = m_listAlbums.GetSelectedItem();
  if (selected < 0) return 0;
  // Example: with row 4 selected, Down makes row 5 current and selected; Down on the last row, or
  // Up on row 0, selects the same row again.
  MarkSelected(m_listAlbums, selected, false);
  const int next = key == VK_DOWN ? selected + 1 : selected - 1;
  if (next >= 0 && next < m_listAlbums.GetItemCount()) {
    SetCurrentAlbum(reinterpret_cast<CAlbum*>(m_listAlbums.GetItemData(next)));
    MarkSelected(m_listAlbums, next, true);
  } else {
    MarkSelected(m_listAlbums, selected, true);
  }
  return 0;
}

LRESULT CAlbumsTab::OnAlbumColumnClick(NMHDR& header) {
  const int column = reinterpret_cast<NMLISTVIEW&>(header).iSubItem;
  // Example: the first click on column 2 sorts descending and sets bit 4; the next click sorts
  // ascending and clears it.
  const bool descending = TakeSortDescending(m_nSortDescending, column);
  m_listAlbums.SortItems(ByColumn, column | (descending ? kSortDescendingFlag : 0));
  return 0;
}

void CAlbumsTab::OnMore() {
  const wnd::Menu menu = wnd::LoadMenuResource(IDM_MORE);
  const HMENU popup = ::GetSubMenu(menu.get(), 0);
  SetWebSearchMenuTexts(popup, m_site);
  // The menu object holds the loaded menu until this method ends, after TrackPopupMenu below has
  // returned with the menu closed.
  const POINT at = CursorPosition();
  ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, ::GetParent(hwnd()),
                   nullptr);
}

void CAlbumsTab::OnBuy() {
  const wnd::Menu menu = wnd::MakePopupMenu();
  ::AppendMenuA(menu.get(), MF_STRING, ID_BUY_NEW, "Buy New");
  ::AppendMenuA(menu.get(), MF_STRING, ID_BUY_USED, "Buy Used");
  // The menu is owned by this page, so ID_BUY_NEW and ID_BUY_USED reach this page's message map.
  const POINT at = CursorPosition();
  ::TrackPopupMenu(menu.get(), TPM_CENTERALIGN, at.x, at.y, 0, hwnd(), nullptr);
}

void CAlbumsTab::OnBuyNew() { OpenWebAddress(BuyNewUrl(m_site, m_pCurrentAlbum)); }

void CAlbumsTab::OnBuyUsed() { OpenWebAddress(BuyUsedUrl(m_site, m_pCurrentAlbum)); }

// The user's own program, named in the preferences; only a program that cannot be started at
// all is reported.
void CAlbumsTab::OnDownload() {
  if (IsProgramMissing(wnd::ShellOpen(m_pPrefs->m_strP2PClient))) {
    wnd::ShowMessage(kNoP2PClient, MB_OK | MB_ICONINFORMATION);
  }
}

void CAlbumsTab::OpenSearch(WebSearch search) const {
  // The artist and title come from the ID3 page's proposal, not from the current album.
  OpenWebAddress(WebSearchUrl(m_site, search, m_pID3Tab->GetProposalArtist(), m_pID3Tab->GetProposalTitle()));
}

// The main window's own command, through its routing like the menu item and F2.
LRESULT CAlbumsTab::OnDoubleClick(WPARAM, LPARAM) {
  SendMenuCommandToSheet(ID_SHOW_MINI);
  return 0;
}

LRESULT CAlbumsTab::OnPaint(WPARAM, LPARAM) {
  // m_bViewUpToDate is public and starts at 1; once something clears it, the next paint refreshes
  // the details and the list. It is set to 1 first because ClearDetails does nothing while it is
  // 0.
  if (!m_bViewUpToDate) {
    m_bViewUpToDate = 1;
    ::SetFocus(m_listAlbums.hwnd());
    ShowAlbumDetails();
    FillAlbumList();
  }
  // The painting itself is left to the default handling.
  return Default();
}

void CAlbumsTab::SetStatus(const std::string& text) const { ::SetDlgItemTextA(hwnd(), IDC_ALBUMS_STATUS, text.c_str()); }

void CAlbumsTab::ShowAlbumDetails() {
  const CAlbum* album = m_pCurrentAlbum;
  if (!album) return ClearDetails();
  SetStatus(album->GetArtist() + " - " + album->GetProductName());
  const std::pair<Detail, std::string> details[] = {
      {kReleaseDate, album->GetReleaseDate()}, {kRating, album->GetRating()}, {kPrice, album->GetPrice()},
      {kGenre, album->GetGenre()}, {kTrackCount, std::to_string(album->GetTrackCount())}};
  // Each control gets its caption followed by the value, for example "Number of tracks: 12".
  for (const auto& [detail, value] : details) ::SetDlgItemTextA(hwnd(), detail.id, (detail.caption + value).c_str());
  // The view repaints itself. A cover it shows from its file stays: the page refreshes at every
  // paint of the main window, and decoding the same picture again each time is wasted work.
  const std::string picture = album->GetPictureFileName();
  if (picture != m_strPictureShown) {
    // A cover refused or not decoded is emptied: the placeholder stands in without a new look.
    if (!m_picture.LoadPicture(picture)) ForgetPicture(picture);
    // The name stays empty when the file is missing, so a later call tries to load the picture
    // again.
    m_strPictureShown = files::IsRegularFile(picture) ? picture : std::string();
  }
  // When the track list already holds this album, its rows and their In Playlist marks stay.
  if (album == m_pTracksShown) return;
  FillTrackList(m_listTracks, *album);
  m_pTracksShown = album;
  if (m_pPrefs->m_bAutoScan == 1 && !m_bSearching) ScanPlaylist();
}

void FillTrackList(const wnd::ListView& list, const CAlbum& album) {
  const wnd::RedrawSuspender oneRedraw(list);
  // If the old rows cannot be deleted, nothing is added, so no rows are doubled.
  if (!list.DeleteAllItems()) return;
  const int count = album.GetTrackCount();
  list.ReserveItems(count);
  for (int i = 0; i < count; ++i) {
    // Shown numbers start at 1, while row indices start at 0.
    const int row = list.InsertItem(i, std::to_string(i + 1));
    list.SetItemText(row, 1, album.GetTrack(i));
  }
}

void CAlbumsTab::ClearDetails() {
  // Nothing is cleared while the view is stale or when the track rows cannot be deleted; OnPaint
  // refreshes a stale view later.
  if (!m_bViewUpToDate || !m_listTracks.DeleteAllItems()) return;
  // The track list is now empty, so the next album's tracks are filled again even if it is the
  // same album.
  m_pTracksShown = nullptr;
  SetStatus(kIdleStatus);
  for (const Detail& detail : {kReleaseDate, kRating, kPrice, kTrackCount, kGenre}) {
    ::SetDlgItemTextA(hwnd(), detail.id, detail.caption);
  }
  m_picture.LoadPicture(kNoAlbumPicture);
  // Cleared so the next album loads its cover even if its file is the one shown before.
  m_strPictureShown.clear();
}

void CAlbumsTab::FillAlbumList() {
  // Without a current album the list is emptied and the count reset, so the next fill adds every
  // album.
  if (!m_pCurrentAlbum) {
    m_listAlbums.DeleteAllItems();
    m_nAlbumsShown = 0;
    return;
  }
  if (m_pResults) {
    // One redraw for the whole page of rows, not one per row.
    const wnd::RedrawSuspender oneRedraw(m_listAlbums);
    const bool onlySearched = m_pPrefs->m_bOnlySearchedArtist && !m_pSheet->IsSimilaritySearch();
    // The artist of the search on show: the playing one for a search the poll started, the
    // typed text for a typed search, whatever plays meanwhile.
    for (CAlbum* album : AlbumsToAppend(*m_pResults, static_cast<size_t>(m_nAlbumsShown), onlySearched,
                                        m_strSearchedArtist)) {
      const int row = m_listAlbums.InsertItem(m_listAlbums.GetItemCount(), album->GetProductName(),
                                              reinterpret_cast<LPARAM>(album));
      m_listAlbums.SetItemText(row, 1, album->GetArtist());
      const int tracks = album->GetTrackCount();
      // A track count of 0 shows a space rather than 0.
      m_listAlbums.SetItemText(row, 2, tracks == 0 ? " " : std::to_string(tracks));
      m_listAlbums.SetItemText(row, 3, album->GetYear());
    }
    // The whole list counts as shown, including albums the filter left out, so they are not looked
    // at again.
    m_nAlbumsShown = static_cast<int32_t>(m_pResults->size());
  }
  // When the filter left no row, the current album is dropped and the views and details show none.
  if (m_listAlbums.GetItemCount() == 0) {
    m_pCurrentAlbum = nullptr;
    HandAlbumToViews();
    m_pID3Tab->BuildProposal(m_pTagAlbum);
    ShowAlbumDetails();
  }
  ::InvalidateRect(m_listAlbums.hwnd(), nullptr, TRUE);
}
