/*
 * Fakes the Windows Media Player objects over one shared World. Player, controls, playlist,
 * library and application all read or change the World's playlist, library, current item, play
 * state and position. Changing calls append a line to world_.calls, so tests can check their
 * order. Counters track identity checks and item reads, and fail flags make chosen calls return
 * E_FAIL. World owns every object it creates through objects_.
 */
#include "tests/player/fake_wmp.h"

#include <algorithm>

#include "base/text.h"

namespace fake_wmp {
namespace {

template <class T>
HRESULT Hand(T* object, T** out) {
  if (!out) return E_POINTER;
  *out = object;
  if (object) object->AddRef();
  return S_OK;
}

// The cast relies on every IWMPMedia passed in having been made by this World.
Media* AsMedia(IWMPMedia* item) { return static_cast<Media*>(item); }

}  // namespace

std::string Ansi(const std::wstring& url) {
  // Each wchar_t is widened to a char16_t one by one before the ANSI conversion.
  return text::AnsiFromWide(std::u16string(url.begin(), url.end()));
}

// Media

HRESULT Media::get_isIdentical(IWMPMedia* other, VARIANT_BOOL* same) {
  ++world_.identityChecks;
  *same = other == static_cast<IWMPMedia*>(this) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT Media::get_sourceURL(BSTR* out) {
  if (failUrl) return E_FAIL;
  *out = SysAllocStringLen(url.data(), static_cast<UINT>(url.size()));
  return S_OK;
}

// Playlist

HRESULT Playlist::get_count(LONG* count) {
  *count = static_cast<LONG>(world_.playlist.size());
  return S_OK;
}

HRESULT Playlist::get_Item(LONG index, IWMPMedia** item) {
  ++world_.itemReads;
  // Counted before the range check, so rejected reads count too.
  if (index < 0 || index >= static_cast<LONG>(world_.playlist.size())) return E_INVALIDARG;
  return Hand<IWMPMedia>(world_.playlist[static_cast<std::size_t>(index)], item);
}

HRESULT Playlist::insertItem(LONG index, IWMPMedia* item) {
  // index may equal the size, which appends; a rejected insert is not logged.
  if (!item || index < 0 || index > static_cast<LONG>(world_.playlist.size())) return E_INVALIDARG;
  world_.calls.push_back("insertItem " + std::to_string(index) + " " + Ansi(AsMedia(item)->url));
  world_.playlist.insert(world_.playlist.begin() + index, AsMedia(item));
  return S_OK;
}

HRESULT Playlist::removeItem(IWMPMedia* item) {
  auto found = std::find(world_.playlist.begin(), world_.playlist.end(), AsMedia(item));
  // failRemove fails even for an item in the list, and a failed remove leaves no call entry.
  if (world_.failRemove || found == world_.playlist.end()) return E_FAIL;
  world_.calls.push_back("removeItem " + Ansi(AsMedia(item)->url));
  world_.playlist.erase(found);
  return S_OK;
}

// Controls

HRESULT Controls::play() {
  world_.calls.push_back("play");
  world_.playState = wmppsPlaying;
  return S_OK;
}

HRESULT Controls::stop() {
  world_.calls.push_back("stop");
  world_.playState = wmppsStopped;
  // stop also rewinds, so a later get_currentPosition reads 0.
  world_.position = 0;
  return S_OK;
}

HRESULT Controls::next() {
  world_.calls.push_back("next");
  return S_OK;
}

HRESULT Controls::previous() {
  world_.calls.push_back("previous");
  return S_OK;
}

HRESULT Controls::get_currentPosition(double* seconds) {
  *seconds = world_.position;
  return S_OK;
}

HRESULT Controls::put_currentPosition(double seconds) {
  world_.calls.push_back("put_currentPosition");
  world_.position = seconds;
  return S_OK;
}

HRESULT Controls::currentItem(IWMPMedia** item) { return Hand<IWMPMedia>(world_.current, item); }

HRESULT Controls::put_currentItem(IWMPMedia* item) {
  world_.calls.push_back("put_currentItem " + Ansi(AsMedia(item)->url));
  world_.current = AsMedia(item);
  return S_OK;
}

// Library

HRESULT Library::remove(IWMPMedia* item, VARIANT_BOOL deleteFile) {
  auto found = std::find(world_.library.begin(), world_.library.end(), AsMedia(item));
  // An unknown item is refused with E_INVALIDARG and not logged.
  if (found == world_.library.end()) return E_INVALIDARG;
  // The log line records whether the file was to be kept or deleted.
  world_.calls.push_back("library remove " + Ansi(AsMedia(item)->url) +
                         (deleteFile == VARIANT_FALSE ? " keeping the file" : " deleting the file"));
  world_.library.erase(found);
  return S_OK;
}

// Application

HRESULT Application::get_playerDocked(VARIANT_BOOL* docked) {
  *docked = world_.docked ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// Player

HRESULT Player::get_playState(WMPPlayState* state) {
  *state = world_.playState;
  return S_OK;
}

HRESULT Player::get_controls(IWMPControls** controls) {
  return world_.failControls ? E_FAIL : Hand<IWMPControls>(world_.controls_, controls);
}

HRESULT Player::get_mediaCollection(IWMPMediaCollection** library) {
  return Hand<IWMPMediaCollection>(world_.libraryObject_, library);
}

HRESULT Player::get_currentPlaylist(IWMPPlaylist** playlist) {
  return world_.failPlaylist ? E_FAIL : Hand<IWMPPlaylist>(world_.playlistObject_, playlist);
}

HRESULT Player::newMedia(BSTR url, IWMPMedia** media) {
  const std::wstring address(url, SysStringLen(url));
  world_.calls.push_back("newMedia " + Ansi(address));
  return Hand<IWMPMedia>(world_.NewMedia(address), media);
}

HRESULT Player::get_playerApplication(IWMPPlayerApplication** application) {
  // What the control answers when it has no remote connection.
  if (!world_.hasApplication) return E_NOTIMPL;
  return Hand<IWMPPlayerApplication>(world_.application_, application);
}

// World

World::World() {
  auto add = [this](auto* object) {
    // objects_ owns each object, and the lambda returns the raw pointer for the typed member.
    objects_.emplace_back(object);
    return object;
  };
  player_ = add(new Player(*this));
  controls_ = add(new Controls(*this));
  playlistObject_ = add(new Playlist(*this));
  libraryObject_ = add(new Library(*this));
  application_ = add(new Application(*this));
}

IWMPPlayer4* World::NewPlayerReference() {
  // Each call adds a reference the caller must release.
  player_->AddRef();
  return player_;
}

Media* World::NewMedia(const std::wstring& url) {
  auto* media = new Media(*this, url);
  objects_.emplace_back(media);
  return media;
}

void World::SetPlaylist(const std::vector<std::wstring>& urls) {
  // Old Media stay in objects_; clearing only drops them from the playlist.
  playlist.clear();
  for (const std::wstring& url : urls) playlist.push_back(NewMedia(url));
  // The library starts with the same Media pointers as the playlist, and the first one becomes
  // current, or null for an empty list.
  library = playlist;
  current = playlist.empty() ? nullptr : playlist.front();
}

LONG World::OutstandingReferences() const {
  LONG total = 0;
  for (const auto& object : objects_) {
    // The player is skipped, so references handed out by NewPlayerReference are not counted.
    if (object.get() != player_) total += object->outstanding();
  }
  return total;
}

}  // namespace fake_wmp
