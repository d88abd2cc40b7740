#pragma once
// The site the media-player control asks for its remote mode: it answers that the control
// attaches to the running Windows Media Player application, under the program's name.
#include <windows.h>

#include <servprov.h>
#include <wmp.h>

#include <string>

// The program's component module: it stays loaded while one of its objects lives.
class CComponentModule {
 public:
  virtual ~CComponentModule() = default;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

class CWmpRemoteHost final : public IServiceProvider, public IWMPRemoteMediaServices {
 public:
  // A new object with one reference, which the caller owns.
  static CWmpRemoteHost* Create(CComponentModule& module, const std::string& applicationName);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // Whatever the service, the object's own interface of that id.
  HRESULT STDMETHODCALLTYPE QueryService(REFGUID service, REFIID iid, void** object) override;

  HRESULT STDMETHODCALLTYPE GetServiceType(BSTR* type) override;
  HRESULT STDMETHODCALLTYPE GetApplicationName(BSTR* name) override;
  HRESULT STDMETHODCALLTYPE GetScriptableObject(BSTR* name, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE GetCustomUIMode(BSTR* file) override;

 private:
  CWmpRemoteHost(CComponentModule& module, std::string applicationName);
  ~CWmpRemoteHost();

  CComponentModule& m_module;
  const std::string m_strApplicationName;
  LONG m_nReferences = 1;
};
