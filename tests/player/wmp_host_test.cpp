// The remote host the media-player control asks for, and the creation of the control.
#include "player/wmp_host_win.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

#include "player/atl_host_win.h"
#include "player/bstr_win.h"
#include "player/wmp_player_win.h"
#include "tests/player/fake_wmp.h"

namespace {

using Microsoft::WRL::ComPtr;

// Counts Lock and Unlock calls, so a test can see that the remote host holds the module lock for
// exactly as long as it lives.
class CountingModule : public CComponentModule {
 public:
  void Lock() override { ++locks; }
  void Unlock() override { --locks; }
  int locks = 0;
};

// Takes over the one reference of a new object (MinGW's ComPtr::Attach would add one).
ComPtr<CWmpRemoteHost> Adopt(CWmpRemoteHost* object) {
  // Writes the raw slot directly, so the count stays at the one reference Create returned.
  ComPtr<CWmpRemoteHost> owner;
  *owner.GetAddressOf() = object;
  return owner;
}

std::string AnsiOf(BSTR text) {
  // The BSTR is stored into CBstr through its address; the callers below do not free text
  // afterwards, unlike the test that calls SysFreeString itself.
  CBstr owned;
  *&owned = text;
  return owned.Ansi();
}

TEST(WmpRemoteHost, AnswersAsTheRemoteHostOfTheProgram) {
  CountingModule module;
  // Adopt takes the single reference from Create, so the host is released when host leaves scope.
  ComPtr<CWmpRemoteHost> host = Adopt(CWmpRemoteHost::Create(module, "Corvantis"));
  ComPtr<IWMPRemoteMediaServices> services;
  ASSERT_EQ(host->QueryInterface(IID_PPV_ARGS(&services)), S_OK);
  BSTR text = nullptr;
  // text is reused for the second call after AnsiOf has taken the first string.
  ASSERT_EQ(services->GetServiceType(&text), S_OK);
  EXPECT_EQ(AnsiOf(text), "Remote");
  ASSERT_EQ(services->GetApplicationName(&text), S_OK);
  EXPECT_EQ(AnsiOf(text), "Corvantis");

  // Both out parameters start non-null, so the test sees them cleared even though the call returns
  // E_NOTIMPL; object is never called through.
  BSTR name = SysAllocString(L"left over");
  IDispatch* object = reinterpret_cast<IDispatch*>(services.Get());
  EXPECT_EQ(services->GetScriptableObject(&name, &object), E_NOTIMPL);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(object, nullptr);
  BSTR file = nullptr;
  // Gives E_POINTER although a valid address is passed, and file stays null.
  EXPECT_EQ(services->GetCustomUIMode(&file), E_POINTER);
  EXPECT_EQ(file, nullptr);
}

TEST(WmpRemoteHost, GivesTheApplicationNameInTheAnsiCodePage) {
  CountingModule module;
  // Each 0xE9 byte must arrive as U+00E9; the length comes from SysStringLen, so only the text
  // itself is compared.
  ComPtr<CWmpRemoteHost> host = Adopt(CWmpRemoteHost::Create(module, "Corvantis \xE9t\xE9"));
  BSTR text = nullptr;
  ASSERT_EQ(host->GetApplicationName(&text), S_OK);
  EXPECT_EQ(std::wstring(text, SysStringLen(text)), L"Corvantis \u00E9t\u00E9");
  SysFreeString(text);
}

TEST(WmpRemoteHost, AnswersEveryServiceLikeAnInterfaceQuery) {
  CountingModule module;
  ComPtr<CWmpRemoteHost> host = Adopt(CWmpRemoteHost::Create(module, "Corvantis"));
  // Even GUID_NULL is answered: only the requested interface decides the result.
  const GUID services[] = {IID_IWMPRemoteMediaServices, IID_IServiceProvider, GUID_NULL};
  for (const GUID& service : services) {
    ComPtr<IWMPRemoteMediaServices> remote;
    EXPECT_EQ(host->QueryService(service, IID_PPV_ARGS(&remote)), S_OK);
    ComPtr<IDispatch> none;
    // IDispatch is refused with E_NOINTERFACE, and the out pointer is set to null.
    EXPECT_EQ(host->QueryService(service, IID_PPV_ARGS(&none)), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
  }
  // COM identity: the IUnknown reached from the host and the one reached through
  // IWMPRemoteMediaServices must be the same pointer.
  ComPtr<IUnknown> viaProvider, viaServices;
  host->QueryInterface(IID_PPV_ARGS(&viaProvider));
  ComPtr<IWMPRemoteMediaServices> remote;
  host->QueryInterface(IID_PPV_ARGS(&remote));
  remote->QueryInterface(IID_PPV_ARGS(&viaServices));
  EXPECT_EQ(viaProvider.Get(), viaServices.Get());
}

TEST(WmpRemoteHost, LocksTheModuleWhileItLives) {
  CountingModule module;
  // A raw pointer, so each change of the count is visible: Create leaves one reference and one
  // module lock.
  CWmpRemoteHost* host = CWmpRemoteHost::Create(module, "Corvantis");
  EXPECT_EQ(module.locks, 1);
  host->AddRef();
  // Release returns the remaining count: 2 after AddRef, then 1, then 0, which destroys the object
  // and drops the lock.
  EXPECT_EQ(host->Release(), 1u);
  EXPECT_EQ(module.locks, 1);
  EXPECT_EQ(host->Release(), 0u);
  EXPECT_EQ(module.locks, 0);
}

// A host object like the one behind a window of the ATL hosting class.
class FakeHost : public IObjectWithSite, public IAxWinHostWindow {
 public:
  explicit FakeHost(fake_wmp::World& world) : world_(world) {}
  ~FakeHost() {
    // Gives back the one reference held on the last site set.
    if (site) site->Release();
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    // IObjectWithSite is offered only while withSite is true, so a test can make siting
    // impossible.
    if (iid == IID_IUnknown || (iid == IID_IObjectWithSite && withSite)) {
      *out = static_cast<IObjectWithSite*>(this);
    } else if (iid == __uuidof(IAxWinHostWindow)) {
      *out = static_cast<IAxWinHostWindow*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;  // lives on the test's stack: references are not counted
  }
  IUnknown& unknown() { return *static_cast<IObjectWithSite*>(this); }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE SetSite(IUnknown* newSite) override {
    calls.push_back("SetSite");
    // AddRef comes before Release, so setting the same site again cannot drop its count to zero in
    // between.
    if (newSite) newSite->AddRef();
    if (site) site->Release();
    site = newSite;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSite(REFIID, void**) override { return E_NOTIMPL; }

  HRESULT STDMETHODCALLTYPE CreateControl(LPCOLESTR name, HWND window, IStream* state) override {
    calls.push_back("CreateControl");
    controlName = name;
    controlWindow = window;
    controlState = state;
    return createFails ? E_FAIL : S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateControlEx(LPCOLESTR, HWND, IStream*, IUnknown**, REFIID, IUnknown*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE AttachControl(IUnknown*, HWND) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryControl(REFIID iid, void** out) override {
    calls.push_back("QueryControl");
    // Takes a fresh player reference, queries the wanted interface on it and drops the temporary
    // one, so the caller holds only the reference that QueryInterface added.
    IWMPPlayer4* player = world_.NewPlayerReference();
    const HRESULT hr = player->QueryInterface(iid, out);
    player->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE SetExternalDispatch(IDispatch*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetExternalUIHandler(IUnknown*) override { return E_NOTIMPL; }

  bool withSite = true;
  bool createFails = false;
  IUnknown* site = nullptr;
  std::wstring controlName;
  HWND controlWindow = nullptr;
  // A non-null marker that is never dereferenced; a null seen after CreateControl shows the
  // argument really was null.
  IStream* controlState = reinterpret_cast<IStream*>(1);
  std::vector<std::string> calls;

 private:
  fake_wmp::World& world_;
};

TEST(WmpControlCreation, SitesTheRemoteHostBeforeTheControlIsMade) {
  fake_wmp::World world;
  world.SetPlaylist({L"C:\\Music\\a.mp3"});
  CountingModule module;
  FakeHost host(world);
  // A made-up handle; FakeHost only stores it, so no real window is needed.
  HWND window = reinterpret_cast<HWND>(0x1234);

  CWmpPlayer link;
  link.Attach(CreateWmpControl(host.unknown(), window, module, "Corvantis"));
  // The site is set before the control is created, and the control is queried last.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"SetSite", "CreateControl", "QueryControl"}));
  EXPECT_EQ(host.controlName, L"{6BF52A52-394A-11d3-B153-00C04F79FAA6}");
  EXPECT_EQ(host.controlWindow, window);
  EXPECT_EQ(host.controlState, nullptr);
  // The link attached to what QueryControl returned reads the fake world's playlist.
  EXPECT_EQ(link.GetPlaylistFile(0), "C:\\Music\\a.mp3");

  // The site reaches the remote services the way the control asks for them.
  ComPtr<IServiceProvider> provider;
  ASSERT_EQ(host.site->QueryInterface(IID_PPV_ARGS(&provider)), S_OK);
  ComPtr<IWMPRemoteMediaServices> services;
  ASSERT_EQ(provider->QueryService(IID_IWMPRemoteMediaServices, IID_PPV_ARGS(&services)), S_OK);
  BSTR type = nullptr;
  ASSERT_EQ(services->GetServiceType(&type), S_OK);
  EXPECT_EQ(AnsiOf(type), "Remote");
  services.Reset();
  provider.Reset();

  // The host holds the only reference to the remote host, and with it the module lock.
  EXPECT_EQ(module.locks, 1);
  // Dropping the site releases the only reference to the remote host, which ends it together with
  // its module lock.
  host.SetSite(nullptr);
  EXPECT_EQ(module.locks, 0);
  link.ReleasePlayer();
  // After ReleasePlayer, no reference handed out by QueryControl is left in the world.
  EXPECT_EQ(world.OutstandingReferences(), 0);
}

TEST(WmpControlCreation, StopsAtTheFirstFailingStep) {
  fake_wmp::World world;
  CountingModule module;
  FakeHost withoutSite(world);
  withoutSite.withSite = false;
  // Without IObjectWithSite nothing is called, and no remote host outlives the attempt, so locks
  // stay 0.
  EXPECT_EQ(CreateWmpControl(withoutSite.unknown(), nullptr, module, "Corvantis"), nullptr);
  EXPECT_TRUE(withoutSite.calls.empty());
  EXPECT_EQ(module.locks, 0);

  FakeHost failing(world);
  failing.createFails = true;
  EXPECT_EQ(CreateWmpControl(failing.unknown(), nullptr, module, "Corvantis"), nullptr);
  // A failing CreateControl stops before QueryControl.
  EXPECT_EQ(failing.calls, (std::vector<std::string>{"SetSite", "CreateControl"}));
}

// The system's own hosting: the newest ATL class is used, and without a remote connection
// (Wine's control has none) the link finds no player.
TEST(WmpHostWindow, UsesTheNewestAtlHostingClassAndFindsNoPlayerWithoutRemoteMode) {
  const AtlHosting* atl = GetAtlHosting();
  ASSERT_NE(atl, nullptr);
  // rfind at position 0 tests that the class name begins with AtlAxWin, whatever suffix follows.
  EXPECT_EQ(atl->className.rfind("AtlAxWin", 0), 0u) << atl->className;
  WNDCLASSEXA info{};
  info.cbSize = sizeof info;
  EXPECT_TRUE(GetClassInfoExA(nullptr, atl->className.c_str(), &info));
  // Records the class that was found in the test report.
  RecordProperty("AtlHostingClass", atl->className);

  // COM must be initialised on this thread before the hosting window creates the control.
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  HWND page = CreateWindowA("STATIC", "page", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(page, nullptr);
  {
    CountingModule module;
    CWmpHostWindow hostWindow;
    CWmpPlayer link;
    link.Attach(hostWindow.Create(page, module, "Corvantis"));
    ASSERT_NE(hostWindow.hwnd(), nullptr);
    char className[64] = {};
    GetClassNameA(hostWindow.hwnd(), className, sizeof className);
    EXPECT_EQ(className, atl->className);
    EXPECT_EQ(GetParent(hostWindow.hwnd()), page);
    // The host window is created hidden under the page.
    EXPECT_FALSE(IsWindowVisible(hostWindow.hwnd()));
    EXPECT_EQ(link.Find(), 0);
    EXPECT_EQ(link.GetListLength(), 0);
  }
  DestroyWindow(page);
  CoUninitialize();
}

}  // namespace
