#pragma once
// The parts of the platform's ATL control hosting that the program uses. MinGW declares
// none of them, so they are declared here and the functions are taken from the system's
// ATL library at run time.
#include <windows.h>

#include <ocidl.h>

#include <string>

// The host object behind a window of the ATL hosting class.
MIDL_INTERFACE("b6ea2050-048a-11d1-82b9-00c04fb1625d")
IAxWinHostWindow : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE CreateControl(LPCOLESTR name, HWND window, IStream* state) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateControlEx(LPCOLESTR name, HWND window, IStream* state,
                                                    IUnknown** control, REFIID sinkInterface, IUnknown* sink) = 0;
  virtual HRESULT STDMETHODCALLTYPE AttachControl(IUnknown* control, HWND window) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryControl(REFIID iid, void** object) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetExternalDispatch(IDispatch* external) = 0;
  // The handler is an IDocHostUIHandlerDispatch, which the program never passes.
  virtual HRESULT STDMETHODCALLTYPE SetExternalUIHandler(IUnknown* handler) = 0;
};
__CRT_UUID_DECL(IAxWinHostWindow, 0xb6ea2050, 0x048a, 0x11d1, 0x82, 0xb9, 0x00, 0xc0, 0x4f, 0xb1, 0x62, 0x5d)

// The newest hosting window class the system's ATL offers, registered and ready.
struct AtlHosting {
  std::string className;
  // The host object of a window of that class.
  HRESULT(WINAPI* getHost)(HWND window, IUnknown** host) = nullptr;
};

// Null when the system has no ATL hosting. Resolved once; the library stays loaded.
const AtlHosting* GetAtlHosting();
