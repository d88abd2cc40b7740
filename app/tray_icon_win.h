#pragma once
// The program's icon in the notification area, there for the life of the object.
#include <windows.h>
#include <shellapi.h>

class CTrayIcon {
 public:
  // The record is the first, 88-byte form of the notification data: systems before it are
  // long gone, and it is all the icon needs.
  CTrayIcon(HWND owner, UINT callbackMessage, UINT id, HICON icon);
  virtual ~CTrayIcon();
  CTrayIcon(const CTrayIcon&) = delete;
  CTrayIcon& operator=(const CTrayIcon&) = delete;

  // Adds the icon again: a taskbar that restarts ("TaskbarCreated") has lost it. True when
  // the icon is in the notification area.
  bool Restore();
  bool IsShown() const { return m_bShown; }

 private:
  NOTIFYICONDATAA m_data{};
  bool m_bShown = false;
};

// Registered by the shell; sent to every top-level window when the taskbar is (re)created.
UINT TaskbarCreatedMessage();
