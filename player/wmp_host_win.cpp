/*
 * Builds the hidden media-player control in two stages. Create makes a disabled child window of
 * the ATL hosting class and fetches its host object. CreateWmpControl then installs a
 * CWmpRemoteHost as the host's site and only after that asks the host to create the control, so
 * the site is already in place when the control is made. Finally it queries the control for
 * IWMPPlayer4.
 */
#include "player/wmp_host_win.h"

#include <wrl/client.h>

#include "player/atl_host_win.h"

using Microsoft::WRL::ComPtr;

namespace {

constexpr wchar_t kMediaPlayerControl[] = L"{6BF52A52-394A-11d3-B153-00C04F79FAA6}";

}  // namespace

IWMPPlayer4* CWmpHostWindow::Create(HWND parent, CComponentModule& module, const std::string& applicationName) {
  const AtlHosting* atl = GetAtlHosting();
  if (!atl) return nullptr;
  m_hWnd = CreateWindowExA(0, atl->className.c_str(), nullptr, WS_CHILD | WS_DISABLED, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, nullptr, nullptr);
  if (!m_hWnd) return nullptr;
  ComPtr<IUnknown> host;
  // A call that succeeds but returns no host is treated as a failure too.
  if (FAILED(atl->getHost(m_hWnd, &host)) || !host) return nullptr;
  return CreateWmpControl(*host.Get(), m_hWnd, module, applicationName);
}

IWMPPlayer4* CreateWmpControl(IUnknown& host, HWND window, CComponentModule& module,
                              const std::string& applicationName) {
  ComPtr<IObjectWithSite> siteHolder;
  if (FAILED(host.QueryInterface(IID_PPV_ARGS(&siteHolder)))) return nullptr;
  // The host keeps its own reference to the remote host; ours goes at once. (MinGW's
  // ComPtr::Attach would add a reference rather than adopt this one.)
  CWmpRemoteHost* remote = CWmpRemoteHost::Create(module, applicationName);
  siteHolder->SetSite(static_cast<IServiceProvider*>(remote));
  remote->Release();
  ComPtr<IAxWinHostWindow> axHost;
  if (FAILED(host.QueryInterface(IID_PPV_ARGS(&axHost)))) return nullptr;
  if (FAILED(axHost->CreateControl(kMediaPlayerControl, window, nullptr))) return nullptr;
  IWMPPlayer4* player = nullptr;
  // QueryControl adds the reference the caller takes over; the ComPtr holding axHost releases only
  // its own.
  if (FAILED(axHost->QueryControl(IID_PPV_ARGS(&player)))) return nullptr;
  return player;
}
