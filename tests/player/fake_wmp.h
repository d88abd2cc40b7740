/*
 * Each fake derives from Object over one automation interface. Object supplies QueryInterface and
 * reference counting, and it refuses every IDispatch call, so the link must call the interfaces'
 * own methods. Every fake keeps a reference to its World, which holds the state that the tests set
 * and that the fakes serve. A test builds a World, fills in its state and gives the link a player
 * reference. It then drives the link and checks calls, the counters and OutstandingReferences.
 */
#pragma once
// A media player of our own for the media-player link's tests: the automation interfaces
// that the link calls, over a playlist, a library and a transport kept in a World. Every
// change the link asks for is recorded in order, and every reference it takes is counted,
// so a reference it forgets to release shows in World::OutstandingReferences.
#include <windows.h>

#include <wmp.h>

#include <memory>
#include <string>
#include <vector>

namespace fake_wmp {

// Declared ahead because every Object keeps a reference to a World before World is defined below.
class World;

// The part every object shares: it belongs to its World and only counts its references.
class Counted {
 public:
  // Virtual so that objects_, which holds std::unique_ptr<Counted>, destroys each fake as its full
  // derived type.
  virtual ~Counted() = default;
  // References beyond the world's own.
  LONG outstanding() const { return references_ - 1; }

 protected:
  // Starts at 1 for the world's own reference, so a fresh object reports outstanding() of 0; after
  // one QueryInterface and no Release it is 2, and outstanding() gives 1.
  LONG references_ = 1;
};

// Supplies IUnknown and IDispatch for one automation interface, so each derived fake only defines
// the members the link uses and answers E_NOTIMPL for the rest.
template <class Interface>
class Object : public Interface, public Counted {
 public:
  explicit Object(World& world) : world_(world) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    // A null out pointer is refused before anything is written.
    if (!out) return E_POINTER;
    // Besides whatever Implements accepts, every fake answers IUnknown and IDispatch; on refusal
    // *out is cleared, as COM requires.
    if (iid != IID_IUnknown && iid != IID_IDispatch && !Implements(iid)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<Interface*>(this);
    // Each successful query adds a reference, which the caller must release or it stays in
    // outstanding().
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
  // Never frees the object, even at zero, because the World owns it; an extra Release takes
  // outstanding() below zero.
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references_); }

  // The late-bound path is refused, so only direct calls through the interface reach the fakes.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

 protected:
  // By default only the interface the object was built over; Player widens this.
  virtual bool Implements(REFIID iid) const { return iid == __uuidof(Interface); }
  // The fake must not outlive this World.
  World& world_;
};

// Of IWMPMedia, only the identity comparison and the source address are defined, out of line;
// every other member answers E_NOTIMPL.
class Media : public Object<IWMPMedia> {
 public:
  // The address is taken by value and moved into place.
  Media(World& world, std::wstring url) : Object(world), url(std::move(url)) {}
  std::wstring url;
  bool failUrl = false;

  HRESULT STDMETHODCALLTYPE get_isIdentical(IWMPMedia* other, VARIANT_BOOL* same) override;
  HRESULT STDMETHODCALLTYPE get_sourceURL(BSTR* url) override;
  HRESULT STDMETHODCALLTYPE get_name(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_name(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_imageSourceWidth(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_imageSourceHeight(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_markerCount(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE getMarkerTime(LONG, double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE getMarkerName(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_duration(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_durationString(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_attributeCount(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE getAttributeName(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE getItemInfo(BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE setItemInfo(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE getItemInfoByAtom(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE isMemberOf(IWMPPlaylist*, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE isReadOnlyItem(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
};

// Only the count, reading an item, insertion and removal are defined out of line; the rest of
// IWMPPlaylist is refused.
class Playlist : public Object<IWMPPlaylist> {
 public:
  using Object::Object;
  HRESULT STDMETHODCALLTYPE get_count(LONG* count) override;
  HRESULT STDMETHODCALLTYPE get_Item(LONG index, IWMPMedia** item) override;
  HRESULT STDMETHODCALLTYPE insertItem(LONG index, IWMPMedia* item) override;
  HRESULT STDMETHODCALLTYPE removeItem(IWMPMedia* item) override;
  HRESULT STDMETHODCALLTYPE get_name(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_name(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_attributeCount(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_attributeName(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE getItemInfo(BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE setItemInfo(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_isIdentical(IWMPPlaylist*, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE clear() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE appendItem(IWMPMedia*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE moveItem(LONG, LONG) override { return E_NOTIMPL; }
};

// The transport: play, stop, next, previous, the position and the current item are defined out of
// line; pause, seeking by marker and the rest are refused.
class Controls : public Object<IWMPControls> {
 public:
  using Object::Object;
  HRESULT STDMETHODCALLTYPE play() override;
  HRESULT STDMETHODCALLTYPE stop() override;
  HRESULT STDMETHODCALLTYPE next() override;
  HRESULT STDMETHODCALLTYPE previous() override;
  HRESULT STDMETHODCALLTYPE get_currentPosition(double* seconds) override;
  HRESULT STDMETHODCALLTYPE put_currentPosition(double seconds) override;
  HRESULT STDMETHODCALLTYPE currentItem(IWMPMedia** item) override;
  HRESULT STDMETHODCALLTYPE put_currentItem(IWMPMedia* item) override;
  HRESULT STDMETHODCALLTYPE get_isAvailable(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE pause() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE fastForward() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE fastReverse() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_currentPositionString(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_currentMarker(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_currentMarker(LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE playItem(IWMPMedia*) override { return E_NOTIMPL; }
};

// Of the library interface only remove is defined.
class Library : public Object<IWMPMediaCollection> {
 public:
  using Object::Object;
  HRESULT STDMETHODCALLTYPE remove(IWMPMedia* item, VARIANT_BOOL deleteFile) override;
  HRESULT STDMETHODCALLTYPE add(BSTR, IWMPMedia**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE getAll(IWMPPlaylist**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE getByName(BSTR, IWMPPlaylist**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE getByGenre(BSTR, IWMPPlaylist**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE getByAuthor(BSTR, IWMPPlaylist**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE getByAlbum(BSTR, IWMPPlaylist**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE getByAttribute(BSTR, BSTR, IWMPPlaylist**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE getAttributeStringCollection(BSTR, BSTR, IWMPStringCollection**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE getMediaAtom(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE setDeleted(IWMPMedia*, VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE isDeleted(IWMPMedia*, VARIANT_BOOL*) override { return E_NOTIMPL; }
};

// Only the docked query is defined; switching modes is refused.
class Application : public Object<IWMPPlayerApplication> {
 public:
  using Object::Object;
  HRESULT STDMETHODCALLTYPE get_playerDocked(VARIANT_BOOL* docked) override;
  HRESULT STDMETHODCALLTYPE switchToPlayerApplication() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE switchToControl() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_hasDisplay(VARIANT_BOOL*) override { return E_NOTIMPL; }
};

// The root object handed to the link; the controls, library, current playlist, application and new
// media items are all reached through its getters.
class Player : public Object<IWMPPlayer4> {
 public:
  using Object::Object;
  HRESULT STDMETHODCALLTYPE get_playState(WMPPlayState* state) override;
  HRESULT STDMETHODCALLTYPE get_controls(IWMPControls** controls) override;
  HRESULT STDMETHODCALLTYPE get_mediaCollection(IWMPMediaCollection** library) override;
  HRESULT STDMETHODCALLTYPE get_currentPlaylist(IWMPPlaylist** playlist) override;
  HRESULT STDMETHODCALLTYPE newMedia(BSTR url, IWMPMedia** media) override;
  HRESULT STDMETHODCALLTYPE get_playerApplication(IWMPPlayerApplication** application) override;

  HRESULT STDMETHODCALLTYPE close() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_URL(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_URL(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_openState(WMPOpenState*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_settings(IWMPSettings**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_currentMedia(IWMPMedia**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_currentMedia(IWMPMedia*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_playlistCollection(IWMPPlaylistCollection**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_versionInfo(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE launchURL(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_network(IWMPNetwork**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_currentPlaylist(IWMPPlaylist*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_cdromCollection(IWMPCdromCollection**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_closedCaption(IWMPClosedCaption**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_isOnline(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Error(IWMPError**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_status(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_dvd(IWMPDVD**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE newPlaylist(BSTR, BSTR, IWMPPlaylist**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_enabled(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_enabled(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_fullScreen(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_fullScreen(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_enableContextMenu(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_enableContextMenu(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_uiMode(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_uiMode(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_stretchToFit(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_stretchToFit(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_windowlessVideo(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_windowlessVideo(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_isRemote(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE openPlayer(BSTR) override { return E_NOTIMPL; }

 protected:
  // IWMPPlayer4 extends IWMPCore3, which extends IWMPCore2 and in turn IWMPCore, so a query for
  // any of them can be answered with the one IWMPPlayer4 pointer that Object::QueryInterface
  // returns.
  bool Implements(REFIID iid) const override {
    return iid == __uuidof(IWMPPlayer4) || iid == __uuidof(IWMPCore3) || iid == __uuidof(IWMPCore2) ||
           iid == __uuidof(IWMPCore);
  }
};

// Holds the player's state and the fakes that serve it, together with what the link asked for.
class World {
 public:
  World();
  // Copies are refused because every fake keeps a reference to this World, so no fake would read a
  // copy's state.
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // One reference to the player, for the link to own.
  IWMPPlayer4* NewPlayerReference();
  // A media item that is in neither the playlist nor the library.
  Media* NewMedia(const std::wstring& url);
  // A new playlist of new items, each also in the library; the first is current.
  void SetPlaylist(const std::vector<std::wstring>& urls);
  // The references the link holds on every object but the player.
  LONG OutstandingReferences() const;

  // The player's state, which the tests set and read directly.
  std::vector<Media*> playlist;
  // Like playlist, these are raw pointers that hold no reference, so they never show in any count.
  std::vector<Media*> library;
  Media* current = nullptr;
  // In seconds, the unit of IWMPControls::currentPosition.
  double position = 0;
  // A new world starts stopped.
  WMPPlayState playState = wmppsStopped;
  bool hasApplication = true;
  bool docked = false;
  bool failControls = false;
  bool failPlaylist = false;
  bool failRemove = false;

  // Every change asked for, in order ("play", "insertItem 1 C:\new.mp3", ...), in the
  // program's ANSI code page.
  std::vector<std::string> calls;
  // How often the link read a playlist item or compared two items.
  int itemReads = 0;
  int identityChecks = 0;

 private:
  // Controls and Player are the only classes given the private object pointers below.
  friend class Controls;
  friend class Player;
  // Owns the fakes put into it; since Release never deletes, each lives until the World is
  // destroyed.
  std::vector<std::unique_ptr<Counted>> objects_;
  // Non-owning pointers; keeping them takes no reference.
  Player* player_;
  Controls* controls_;
  Playlist* playlistObject_;
  Library* libraryObject_;
  Application* application_;
};

// The text of a media item's address as the log shows it.
std::string Ansi(const std::wstring& url);

}  // namespace fake_wmp
