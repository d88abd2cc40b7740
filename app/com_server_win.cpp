/*
 * Serves one COM class from the running program and writes or removes its registration. Every live
 * object, every server lock and every lock of the component module adds to one process-wide
 * counter. When that counter drops to 0 and EndWhenUnused has named a thread, that thread is sent
 * WM_QUIT. The class object is a single static Factory, registered by RegisterClassObjects and
 * withdrawn by RevokeClassObjects. UpdateRegistration fills a Registrar with substitution values,
 * then runs the AppID, class and type-library steps.
 */
#include "app/com_server_win.h"

#include <atomic>
#include <new>

#include "app/registrar_win.h"
#include "base/text.h"
#include "corvantis_idl.h"
#include "res/resource.h"
#include "wnd/app.h"

namespace {

constexpr char kAppId[] = "{E0994E4C-B495-40C0-A8E3-ADBC585E62F0}";

// The type library in the user's classes, written as the system writes it for the machine:
// the library's file for this platform, and the interface marshalled through the library by
// the universal marshaller. The system's per-user call is no help: under Wine it writes the
// interface into the machine's classes as well.
constexpr char kUserTypeLibraryScript[] = R"(
HKCR
{
	NoRemove TypeLib
	{
		ForceRemove '%LIBID%'
		{
			'1.0' = s 'corvantis 1.0 Type Library'
			{
				'0'
				{
					'%PLATFORM%' = s '%MODULEPATH%'
				}
				FLAGS = s '0'
				HELPDIR = s '%MODULEFOLDER%'
			}
		}
	}
	NoRemove Interface
	{
		ForceRemove '%IID%' = s 'IanAtl'
		{
			ProxyStubClsid = s '{00020424-0000-0000-C000-000000000046}'
			ProxyStubClsid32 = s '{00020424-0000-0000-C000-000000000046}'
			TypeLib = s '%LIBID%'
			{
				val Version = s '1.0'
			}
		}
	}
}
)";

// Objects alive plus server locks; the thread to end when it drops to 0 (if any).
std::atomic<long> users{0};
// 0 means no thread was named, and then the last release posts nothing.
std::atomic<DWORD> quitThread{0};

void AddUser() { ++users; }

void ReleaseUser() {
  // The decrement and the test are one atomic step, so only the release that takes the count to 0
  // posts the message.
  if (--users == 0) {
    // WM_QUIT ends that thread's message loop.
    if (const DWORD thread = quitThread.load()) PostThreadMessageA(thread, WM_QUIT, 0, 0);
  }
}

// Each object counts as one user from its construction to its destruction, so the server stays up
// while any client holds one.
class AnAtl final : public IanAtl {
 public:
  AnAtl() { AddUser(); }
  ~AnAtl() { ReleaseUser(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IanAtl)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<IanAtl*>(this);
    // This reference is the one handed to the caller.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    // Deleting runs ~AnAtl, which gives up the object's user and may end the process.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 private:
  // Starts at 1: the creator's own reference, which CreateInstance gives back.
  LONG refs_ = 1;
};

// One class object for the life of the process: its reference count means nothing.
class Factory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<IClassFactory*>(this);
    // There is no AddRef here, because the count is fixed.
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* object = new (std::nothrow) AnAtl;
    if (!object) return E_OUTOFMEMORY;
    // Trace: a new object holds 1 reference; a successful QueryInterface makes it 2, and the
    // Release below leaves 1, held by the caller. A failed QueryInterface leaves 1, so the Release
    // deletes the object and its user is dropped again.
    const HRESULT result = object->QueryInterface(iid, out);
    object->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    // Each lock counts like a live object, and each unlock like an object's end.
    lock ? AddUser() : ReleaseUser();
    return S_OK;
  }
};

// Registered by address, so it must live as long as the registration.
Factory factory;

class ServerModuleLock final : public CComponentModule {
 public:
  void Lock() override { AddUser(); }
  void Unlock() override { ReleaseUser(); }
};

std::string GuidText(REFGUID guid) {
  wchar_t wide[40];
  const int length = StringFromGUID2(guid, wide, 40);
  // StringFromGUID2 counts the terminating null and returns 0 when the buffer is too small, so 39
  // becomes 38 characters and 0 an empty string.
  return text::AnsiFromWide(std::u16string_view(reinterpret_cast<const char16_t*>(wide), length > 0 ? length - 1 : 0));
}

}  // namespace

CComponentModule& ServerModule() {
  static ServerModuleLock module;
  return module;
}

bool ComServer::RegisterClassObjects() {
  return SUCCEEDED(
      CoRegisterClassObject(CLSID_anAtl, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie_));
}

void ComServer::RevokeClassObjects() {
  // After revoking, cookie_ is 0, so a second call from the destructor does nothing.
  if (cookie_ == 0) return;
  CoRevokeClassObject(cookie_);
  cookie_ = 0;
}

void ComServer::EndWhenUnused(DWORD threadId) { quitThread = threadId; }

// Trace of the folder value: "C:\Apps\p.exe" gives "C:\Apps". A path without a backslash gives
// npos, and substr keeps the whole path.
bool ComServer::UpdateRegistration(bool install, RegistrationScope scope) {
  const std::string module = wnd::ModulePath();
  const Registrar registrar({{"MODULE", ServerCommand(module)},
                             {"MODULEPATH", module},
                             {"MODULEFOLDER", module.substr(0, module.find_last_of('\\'))},
                             {"PLATFORM", sizeof(void*) == 8 ? "win64" : "win32"},
                             {"APPID", kAppId},
                             {"CLSID", GuidText(CLSID_anAtl)},
                             {"IID", GuidText(IID_IanAtl)},
                             {"LIBID", GuidText(LIBID_corvantisLib)}},
                            scope);
  const bool user = scope == RegistrationScope::kUser;
  if (install) {
    // && stops at the first failing step, so the later scripts are not run.
    return registrar.RunResource(IDR_APPID_SCRIPT, true) && registrar.RunResource(IDR_CLASS_SCRIPT, true) &&
           (user ? registrar.Run(kUserTypeLibraryScript, true) : RegisterTypeLibrary(module));
  }
  // Removal runs all three steps before combining the results, so one failure does not leave the
  // other entries behind.
  const bool appId = registrar.RunResource(IDR_APPID_SCRIPT, false);
  const bool server = registrar.RunResource(IDR_CLASS_SCRIPT, false);
  const bool library = user ? registrar.Run(kUserTypeLibraryScript, false) : UnregisterTypeLibrary(module);
  return library && appId && server;
}

std::string ServerCommand(const std::string& modulePath) {
  // "C:\Program Files\p.exe" is wrapped in quotes; "C:\p.exe" is returned unchanged.
  return modulePath.find(' ') == std::string::npos ? modulePath : "\"" + modulePath + "\"";
}
