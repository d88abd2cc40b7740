#include "albums/albums_tab_win.h"

#include "albums/album_results.h"
#include "albums/album_view.h"
#include "albums/search_host.h"
#include "base/files.h"
#include "prefs/preferences.h"

namespace {

constexpr char kIdleStatus[] = "Play a music or search something";
constexpr char kNothingFound[] = "Corvantis can't find this artist.";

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

int CALLBACK ByScoreDescending(LPARAM a, LPARAM b, LPARAM) {
  return reinterpret_cast<CAlbum*>(b)->m_nScore - reinterpret_cast<CAlbum*>(a)->m_nScore;
}

void AddColumns(const wnd::ListView& list, const Column* columns, int count) {
  for (int i = 0; i < count; ++i) list.InsertColumn(i, columns[i].heading, columns[i].width);
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
}

}  // namespace

const wnd::MessageMap* CAlbumsTab::GetMessageMap() const {
  static const wnd::MessageMap map(Page::GetMessageMap(), {
      wnd::OnCommand<&CAlbumsTab::OnSearch>(IDC_ALBUMS_SEARCH),
      wnd::OnMenuCommand<&CAlbumsTab::OnStop>(ID_STOP),
      wnd::OnMenuCommand<&CAlbumsTab::OnReload>(ID_RELOAD),
      wnd::OnMenuCommand<&CAlbumsTab::OnSimilarTunes>(ID_SIMILAR),
      wnd::OnNotify<&CAlbumsTab::OnAlbumActivated>(IDC_ALBUMS_LIST, LVN_ITEMACTIVATE),
      wnd::OnMessage<&CAlbumsTab::OnPaint>(WM_PAINT),
  });
  return &map;
}

void CAlbumsTab::DoDataExchange(wnd::DataExchange& dx) {
  dx.Control(IDC_ALBUMS_SEARCH_BOX, m_editSearch);
  dx.Control(IDC_ALBUMS_SEARCH, m_buttonSearch);
  dx.Control(IDC_ALBUMS_TRACKS, m_listTracks);
  dx.Control(IDC_ALBUMS_LIST, m_listAlbums);
}

BOOL CAlbumsTab::OnInitDialog() {
  const BOOL result = Page::OnInitDialog();
  AddColumns(m_listTracks, kTrackColumns, 3);
  AddColumns(m_listAlbums, kAlbumColumns, 4);
  m_fontStatus = wnd::MakeFont("Arial", 16);
  ::SendMessageA(GetDlgItem(IDC_ALBUMS_STATUS), WM_SETFONT, reinterpret_cast<WPARAM>(m_fontStatus.get()), TRUE);
  ShowAlbumDetails();
  return result;
}

// Enter in the search box is the Search command, taken on its release; the press must not
// reach the dialog, which would run the default button as well.
BOOL CAlbumsTab::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd == m_editSearch.hwnd() && msg->wParam == VK_RETURN &&
      (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP)) {
    if (msg->message == WM_KEYUP) OnSearch();
    return TRUE;
  }
  return Page::PreTranslateMessage(msg);
}

bool CAlbumsTab::BeginSearch(const std::string& text, bool reload) {
  if (m_bSearching || text.empty()) return false;
  m_bSearching = 1;
  m_buttonSearch.SetText("Stop");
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

void CAlbumsTab::OnStop() {
  if (m_bSearching) m_pSheet->StopSearch();
}

void CAlbumsTab::OnReload() {
  const std::string text = m_pCurrentAlbum ? m_pCurrentAlbum->GetArtist() : m_editSearch.GetText();
  if (BeginSearch(text, true)) {
    m_editSearch.SetSel(0, static_cast<int>(text.size()));
    m_editSearch.ScrollCaret();
  }
}

void CAlbumsTab::OnSimilarTunes() {
  if (m_bSearching || !m_pCurrentAlbum) return;
  m_bSearching = 1;
  m_buttonSearch.SetText("Stop");
  m_pSheet->SimilarSearch(m_pCurrentAlbum);
}

void CAlbumsTab::SetResults(const CAlbumList* albums) {
  m_pResults = albums;
  m_pTracksShown = nullptr;
  if (albums && !albums->empty()) {
    m_pTagAlbum = PickBestAlbum(albums, files::IsRegularFile);
    SetCurrentAlbum(m_pCurrentAlbum ? m_pCurrentAlbum : m_pTagAlbum);
  } else {
    m_pTagAlbum = nullptr;
    m_pCurrentAlbum = nullptr;
    HandAlbumToViews();
    ShowAlbumDetails();
  }
  FillAlbumList();
}

void CAlbumsTab::OnSearchDone(const CAlbumList* albums) {
  m_buttonSearch.SetText("&Search");
  m_bSearching = 0;
  SetResults(albums);
  if (m_listAlbums.GetItemCount() > 0) {
    m_listAlbums.Scroll(0, -1000);
    m_listAlbums.SortItems(ByScoreDescending, 0);
  }
  if (!albums || albums->empty()) SetStatus(kNothingFound);
}

void CAlbumsTab::SetCurrentAlbum(CAlbum* album) {
  m_pCurrentAlbum = album;
  HandAlbumToViews();
  ShowAlbumDetails();
}

void CAlbumsTab::HandAlbumToViews() const {
  for (IAlbumView* view : m_listAlbumViews) {
    if (view) view->SetAlbum(m_pCurrentAlbum);
  }
}

LRESULT CAlbumsTab::OnAlbumActivated(NMHDR& header) {
  const auto& activate = reinterpret_cast<NMITEMACTIVATE&>(header);
  if (activate.iItem >= 0) SetCurrentAlbum(reinterpret_cast<CAlbum*>(m_listAlbums.GetItemData(activate.iItem)));
  return 0;
}

LRESULT CAlbumsTab::OnPaint(WPARAM, LPARAM) {
  if (!m_bViewUpToDate) {
    m_bViewUpToDate = 1;
    ::SetFocus(m_listAlbums.hwnd());
    ShowAlbumDetails();
    FillAlbumList();
  }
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
  for (const auto& [detail, value] : details) ::SetDlgItemTextA(hwnd(), detail.id, (detail.caption + value).c_str());
  if (album == m_pTracksShown) return;
  FillTrackList(m_listTracks, *album);
  m_pTracksShown = album;
}

void FillTrackList(const wnd::ListView& list, const CAlbum& album) {
  const wnd::RedrawSuspender oneRedraw(list);
  if (!list.DeleteAllItems()) return;
  const int count = album.GetTrackCount();
  list.ReserveItems(count);
  for (int i = 0; i < count; ++i) {
    const int row = list.InsertItem(i, std::to_string(i + 1));
    list.SetItemText(row, 1, album.GetTrack(i));
  }
}

void CAlbumsTab::ClearDetails() {
  if (!m_bViewUpToDate || !m_listTracks.DeleteAllItems()) return;
  m_pTracksShown = nullptr;
  SetStatus(kIdleStatus);
  for (const Detail& detail : {kReleaseDate, kRating, kPrice, kTrackCount, kGenre}) {
    ::SetDlgItemTextA(hwnd(), detail.id, detail.caption);
  }
}

void CAlbumsTab::FillAlbumList() {
  if (!m_pCurrentAlbum) {
    m_listAlbums.DeleteAllItems();
    m_nAlbumsShown = 0;
    return;
  }
  if (m_pResults) {
    // One redraw for the whole page of rows, not one per row.
    const wnd::RedrawSuspender oneRedraw(m_listAlbums);
    const bool onlySearched = m_pPrefs->m_bOnlySearchedArtist && !m_pSheet->IsSimilaritySearch();
    for (CAlbum* album : AlbumsToAppend(*m_pResults, static_cast<size_t>(m_nAlbumsShown), onlySearched,
                                        m_strSearchedArtist)) {
      const int row = m_listAlbums.InsertItem(m_listAlbums.GetItemCount(), album->GetProductName(),
                                              reinterpret_cast<LPARAM>(album));
      m_listAlbums.SetItemText(row, 1, album->GetArtist());
      const int tracks = album->GetTrackCount();
      m_listAlbums.SetItemText(row, 2, tracks == 0 ? " " : std::to_string(tracks));
      m_listAlbums.SetItemText(row, 3, album->GetYear());
    }
    m_nAlbumsShown = static_cast<int32_t>(m_pResults->size());
  }
  if (m_listAlbums.GetItemCount() == 0) {
    m_pCurrentAlbum = nullptr;
    ShowAlbumDetails();
  }
  ::InvalidateRect(m_listAlbums.hwnd(), nullptr, TRUE);
}
