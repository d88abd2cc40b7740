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
  m_bShown = Shell_NotifyIconA(NIM_ADD, &m_data) != FALSE;
}

CTrayIcon::~CTrayIcon() {
  if (m_bShown) Shell_NotifyIconA(NIM_DELETE, &m_data);
}

bool CTrayIcon::Restore() {
  // After a restart of the taskbar the icon is gone; a second add of one still there fails.
  m_bShown = Shell_NotifyIconA(NIM_ADD, &m_data) != FALSE || Shell_NotifyIconA(NIM_MODIFY, &m_data) != FALSE;
  return m_bShown;
}

UINT TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageA("TaskbarCreated");
  return message;
}
