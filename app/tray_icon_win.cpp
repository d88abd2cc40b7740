#include "app/tray_icon_win.h"

#include <shellapi.h>

#include <cstring>

CTrayIcon::CTrayIcon(HWND owner, UINT callbackMessage, UINT id, HICON icon) {
  m_data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  m_data.hWnd = owner;
  m_data.uID = id;
  m_data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  m_data.uCallbackMessage = callbackMessage;
  m_data.hIcon = icon;
  std::strncpy(m_data.szTip, "Corvantis", sizeof m_data.szTip - 1);
  Shell_NotifyIconA(NIM_ADD, &m_data);
}

CTrayIcon::~CTrayIcon() { Shell_NotifyIconA(NIM_DELETE, &m_data); }
