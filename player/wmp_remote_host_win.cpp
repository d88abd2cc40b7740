/*
 * Implements the remote-host site as a hand-counted COM object. Create returns it with one
 * reference. The constructor locks the component module, and the destructor, reached when Release
 * drops the count to zero, unlocks it. QueryService ignores the service id and hands out whatever
 * QueryInterface knows: IUnknown, IServiceProvider or IWMPRemoteMediaServices. The service answers
 * are newly allocated BSTRs that the caller frees.
 */
#include "player/wmp_remote_host_win.h"

#include "player/bstr_win.h"

CWmpRemoteHost* CWmpRemoteHost::Create(CComponentModule& module, const std::string& applicationName) {
  return new CWmpRemoteHost(module, applicationName);
}

CWmpRemoteHost::CWmpRemoteHost(CComponentModule& module, std::string applicationName)
    : m_module(module), m_strApplicationName(std::move(applicationName)) {
  m_module.Lock();
}

CWmpRemoteHost::~CWmpRemoteHost() { m_module.Unlock(); }

HRESULT CWmpRemoteHost::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // IUnknown resolves through the IServiceProvider base, so both ids give the same pointer.
  if (iid == IID_IUnknown || iid == IID_IServiceProvider) {
    *object = static_cast<IServiceProvider*>(this);
  } else if (iid == IID_IWMPRemoteMediaServices) {
    *object = static_cast<IWMPRemoteMediaServices*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG CWmpRemoteHost::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_nReferences)); }

ULONG CWmpRemoteHost::Release() {
  const LONG left = InterlockedDecrement(&m_nReferences);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT CWmpRemoteHost::QueryService(REFGUID, REFIID iid, void** object) { return QueryInterface(iid, object); }

HRESULT CWmpRemoteHost::GetServiceType(BSTR* type) {
  if (!type) return E_POINTER;
  *type = SysAllocString(L"Remote");
  return *type ? S_OK : E_OUTOFMEMORY;
}

HRESULT CWmpRemoteHost::GetApplicationName(BSTR* name) {
  if (!name) return E_POINTER;
  *name = AllocBstr(m_strApplicationName);
  return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT CWmpRemoteHost::GetScriptableObject(BSTR* name, IDispatch** object) {
  // The out parameters are cleared even though the call fails.
  if (name) *name = nullptr;
  if (object) *object = nullptr;
  return E_NOTIMPL;
}

HRESULT CWmpRemoteHost::GetCustomUIMode(BSTR*) { return E_POINTER; }
