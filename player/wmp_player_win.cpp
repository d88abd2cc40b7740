/*
 * Implements CPlayer on one IWMPPlayer4 reference held in m_pPlayer. Each operation fetches the
 * controls, the current playlist or an item afresh through small helpers, and returns the HRESULT
 * of the first step that failed or of the final call. With no player attached, operations answer
 * 0, -1 or an empty string without touching COM. GetListPos keeps the last current item's address
 * and index between calls so that it rescans the playlist only when the current item changes.
 */
#include "player/wmp_player_win.h"

#include <windows.h>

#include <wmp.h>
#include <wrl/client.h>

#include <cmath>

#include "player/bstr_win.h"

using Microsoft::WRL::ComPtr;

namespace {

// A getter that succeeds but hands back nothing counts as a failure.
template <class T>
HRESULT Checked(HRESULT hr, const ComPtr<T>& out) {
  // Example: S_OK with a null out pointer becomes E_POINTER, and a failing HRESULT passes through
  // unchanged.
  return SUCCEEDED(hr) && !out ? E_POINTER : hr;
}

HRESULT GetControls(IWMPPlayer4& player, ComPtr<IWMPControls>& controls) {
  return Checked(player.get_controls(&controls), controls);
}

HRESULT GetPlaylist(IWMPPlayer4& player, ComPtr<IWMPPlaylist>& playlist) {
  return Checked(player.get_currentPlaylist(&playlist), playlist);
}

HRESULT GetItem(IWMPPlaylist& playlist, std::int32_t index, ComPtr<IWMPMedia>& item) {
  return Checked(playlist.get_Item(index, &item), item);
}

// The status of one call on the controls, or of the step before it that failed.
template <class Action>
HRESULT OnControls(IWMPPlayer4& player, Action action) {
  ComPtr<IWMPControls> controls;
  const HRESULT hr = GetControls(player, controls);
  // The controls are dereferenced only when the fetch succeeded, which Checked makes imply
  // non-null.
  return FAILED(hr) ? hr : action(*controls.Get());
}

using Transport = HRESULT (STDMETHODCALLTYPE IWMPControls::*)();

std::intptr_t RunTransport(IWMPPlayer4* player, Transport call) {
  if (!player) return 0;
  // The member pointer lets Play, Stop, Next and Previous share one path; their HRESULT is widened
  // to intptr_t.
  return OnControls(*player, [call](IWMPControls& controls) { return (controls.*call)(); });
}

// The play states in which the player sends out sound, or is about to.
bool IsPlayingState(WMPPlayState state) {
  return state == wmppsPlaying || state == wmppsScanForward || state == wmppsScanReverse ||
         state == wmppsBuffering;
}

}  // namespace

CWmpPlayer::~CWmpPlayer() { ReleasePlayer(); }

void CWmpPlayer::Attach(IWMPPlayer4* player) {
  ReleasePlayer();
  // Any previous player is released before the new reference is stored.
  m_pPlayer = player;
}

void CWmpPlayer::ReleasePlayer() {
  if (m_pPlayer) m_pPlayer->Release();
  m_pPlayer = nullptr;
}

std::intptr_t CWmpPlayer::Play() { return RunTransport(m_pPlayer, &IWMPControls::play); }

std::intptr_t CWmpPlayer::Stop() { return RunTransport(m_pPlayer, &IWMPControls::stop); }

std::intptr_t CWmpPlayer::JumpToTime(std::int32_t seconds) {
  if (!m_pPlayer) return 0;
  // The int seconds are converted to the double that put_currentPosition takes; for example, 90
  // moves to one and a half minutes in.
  return OnControls(*m_pPlayer, [seconds](IWMPControls& c) { return c.put_currentPosition(seconds); });
}

std::intptr_t CWmpPlayer::GetOutputTime() {
  if (!m_pPlayer) return -1;
  ComPtr<IWMPControls> controls;
  double seconds = 0;
  if (FAILED(GetControls(*m_pPlayer, controls)) || FAILED(controls->get_currentPosition(&seconds))) return -1;
  // Example: 12.9 seconds gives 12.
  return static_cast<std::intptr_t>(std::trunc(seconds));
}

int CWmpPlayer::UpdateEntry(const std::string& path, std::int32_t index) {
  if (!m_pPlayer) return 0;
  ComPtr<IWMPPlaylist> playlist;
  ComPtr<IWMPMedia> item;
  ComPtr<IWMPMediaCollection> library;
  // The library record is removed only if the entry came out of the playlist. Either way the path
  // is then inserted and made current, and 1 is returned regardless.
  if (SUCCEEDED(GetPlaylist(*m_pPlayer, playlist)) && SUCCEEDED(GetItem(*playlist.Get(), index, item)) &&
      SUCCEEDED(playlist->removeItem(item.Get())) &&
      SUCCEEDED(Checked(m_pPlayer->get_mediaCollection(&library), library))) {
    // Only the library's record goes; the file itself stays.
    library->remove(item.Get(), VARIANT_FALSE);
  }
  InsertFile(path, index);
  SetListPos(index);
  return 1;
}

std::intptr_t CWmpPlayer::Next() { return RunTransport(m_pPlayer, &IWMPControls::next); }

std::intptr_t CWmpPlayer::Previous() { return RunTransport(m_pPlayer, &IWMPControls::previous); }

int CWmpPlayer::IsPlaying() {
  if (!m_pPlayer) return 0;
  WMPPlayState state = wmppsUndefined;
  // A failed state read counts as not playing.
  return SUCCEEDED(m_pPlayer->get_playState(&state)) && IsPlayingState(state) ? 1 : 0;
}

std::string CWmpPlayer::GetPlaylistFile(std::int32_t index) {
  if (!m_pPlayer) return {};
  ComPtr<IWMPPlaylist> playlist;
  ComPtr<IWMPMedia> item;
  CBstr url;
  if (FAILED(GetPlaylist(*m_pPlayer, playlist)) || FAILED(GetItem(*playlist.Get(), index, item)) ||
      FAILED(item->get_sourceURL(&url)))
    return {};
  // The item's source URL, converted to ANSI, is what callers receive as the path.
  return url.Ansi();
}

int CWmpPlayer::Find() {
  if (!m_pPlayer) return 0;
  ComPtr<IWMPPlayerApplication> application;
  VARIANT_BOOL docked = VARIANT_TRUE;
  // Only a successful read of VARIANT_FALSE yields 1; a docked control or any failed step gives 0.
  return SUCCEEDED(Checked(m_pPlayer->get_playerApplication(&application), application)) &&
                 SUCCEEDED(application->get_playerDocked(&docked)) && docked == VARIANT_FALSE
             ? 1
             : 0;
}

std::intptr_t CWmpPlayer::InsertFile(const std::string& path, std::int32_t index) {
  if (!m_pPlayer) return 0;
  ComPtr<IWMPMedia> media;
  ComPtr<IWMPPlaylist> playlist;
  const CBstr url(path);
  // Each step runs only while the one before succeeded, so the caller sees the first failing
  // HRESULT.
  HRESULT hr = Checked(m_pPlayer->newMedia(url.get(), &media), media);
  if (SUCCEEDED(hr)) hr = GetPlaylist(*m_pPlayer, playlist);
  if (SUCCEEDED(hr)) hr = playlist->insertItem(index, media.Get());
  return hr;
}

std::intptr_t CWmpPlayer::DeleteIndex(std::int32_t index) {
  if (!m_pPlayer) return 0;
  ComPtr<IWMPPlaylist> playlist;
  ComPtr<IWMPMedia> item;
  HRESULT hr = GetPlaylist(*m_pPlayer, playlist);
  if (SUCCEEDED(hr)) hr = GetItem(*playlist.Get(), index, item);
  if (SUCCEEDED(hr)) hr = playlist->removeItem(item.Get());
  return hr;
}

std::int32_t CWmpPlayer::GetListPos() {
  if (!m_pPlayer) return -1;
  ComPtr<IWMPControls> controls;
  ComPtr<IWMPPlaylist> playlist;
  ComPtr<IWMPMedia> current;
  bool ok = SUCCEEDED(GetControls(*m_pPlayer, controls)) && SUCCEEDED(GetPlaylist(*m_pPlayer, playlist)) &&
            SUCCEEDED(controls->currentItem(&current));
  if (ok && current) {
    CBstr url;
    ok = SUCCEEDED(current->get_sourceURL(&url));
    if (ok) {
      const std::string address = url.Ansi();
      // The current item has the same address as last time, so the remembered index is returned
      // without a scan.
      if (m_bLastUrlValid && address == m_strLastUrl) return m_nLastIndex;
      m_strLastUrl = address;
      m_bLastUrlValid = true;
    }
  }
  // The cache is being refilled from here on, so the old index must not survive a failure.
  m_nLastIndex = -1;
  if (!ok || !current) {
    m_bLastUrlValid = false;
    return -1;
  }
  const std::int32_t count = GetListLength();
  // Example: with three entries and the current one at index 2, items 0 and 1 compare unequal and
  // 2 is stored. An item that cannot be fetched or compared is skipped, and no match leaves -1.
  for (std::int32_t i = 0; i < count; ++i) {
    ComPtr<IWMPMedia> item;
    VARIANT_BOOL same = VARIANT_FALSE;
    if (SUCCEEDED(GetItem(*playlist.Get(), i, item)) && SUCCEEDED(current->get_isIdentical(item.Get(), &same)) &&
        same != VARIANT_FALSE) {
      m_nLastIndex = i;
      break;
    }
  }
  return m_nLastIndex;
}

std::intptr_t CWmpPlayer::SetListPos(std::int32_t index) {
  if (!m_pPlayer) return 0;
  ComPtr<IWMPPlaylist> playlist;
  ComPtr<IWMPMedia> item;
  ComPtr<IWMPControls> controls;
  HRESULT hr = GetPlaylist(*m_pPlayer, playlist);
  if (SUCCEEDED(hr)) hr = GetItem(*playlist.Get(), index, item);
  if (SUCCEEDED(hr)) hr = GetControls(*m_pPlayer, controls);
  // The position is set by making the fetched item the controls' current item.
  if (SUCCEEDED(hr)) hr = controls->put_currentItem(item.Get());
  return hr;
}

std::int32_t CWmpPlayer::GetListLength() {
  if (!m_pPlayer) return 0;
  ComPtr<IWMPPlaylist> playlist;
  long count = 0;
  if (FAILED(GetPlaylist(*m_pPlayer, playlist)) || FAILED(playlist->get_count(&count))) return 0;
  // The long count narrows to int32_t, and a failure reads as an empty list.
  return count;
}
