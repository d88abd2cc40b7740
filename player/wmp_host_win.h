#pragma once
// The invisible media-player control behind the media-player link: a hidden child window
// of the platform's ATL hosting class holds it, with a CWmpRemoteHost as the host's site
// so that the control attaches to the running application.
#include <windows.h>

#include <string>

#include "player/wmp_remote_host_win.h"

class CWmpHostWindow {
 public:
  // Creates the host window under the parent and the control in it. Returns the control's
  // player with one reference for the caller, or null when any step fails. The window, once
  // made, goes with its parent.
  IWMPPlayer4* Create(HWND parent, CComponentModule& module, const std::string& applicationName);
  HWND hwnd() const { return m_hWnd; }

 private:
  HWND m_hWnd = nullptr;
};

// The steps after the host window exists, against its host object: the remote host as the
// site, then the control, then its player (one reference for the caller, or null).
IWMPPlayer4* CreateWmpControl(IUnknown& host, HWND window, CComponentModule& module,
                              const std::string& applicationName);
