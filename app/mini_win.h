#pragma once
// The mini window: a small borderless window that stands in for the main window. It shows the
// current album's cover, or a one-line label, and answers the main window's keys and menu.
#include <string>

#include "albums/album_view.h"
#include "app/window_place.h"
#include "covers/pic_view_win.h"
#include "wnd/controls.h"
#include "wnd/dialog.h"

class CAllTabs;
class CPreferences;

class CMini : public wnd::Dialog, public IAlbumView {
 public:
  // The main window takes the switches back; the preferences keep the window's place.
  CMini(CAllTabs* sheet, CPreferences* prefs);

  // The window, hidden and owned by the main window, at its remembered place.
  bool Create(HWND owner);
  // Shown and given the keyboard, so that the function keys reach it.
  void Show();
  void Hide();
  int SetAlbum(CAlbum* album) override;
  // The download progress in the name label, until the next paint puts the name back.
  void ShowProgress(const std::string& text);

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  const wnd::MessageMap* GetMessageMap() const override;
  BOOL OnInitDialog() override;
  void DoDataExchange(wnd::DataExchange& dx) override;

 private:
  LRESULT OnPaint(WPARAM, LPARAM);
  HBRUSH OnCtlColorStatic(HDC dc, HWND control);
  LRESULT OnNcHitTest(WPARAM, LPARAM);
  LRESULT OnNcLeftButtonDown(WPARAM hit, LPARAM);
  LRESULT OnNcRightButtonDown(WPARAM, LPARAM);
  LRESULT OnNcRightButtonUp(WPARAM, LPARAM);
  LRESULT OnWindowPosChanged(WPARAM, LPARAM pos);
  LRESULT OnEnterSizeMove(WPARAM, LPARAM);
  LRESULT OnExitSizeMove(WPARAM, LPARAM);
  // Keeps the whole window in its monitor's work area; false when that moved it.
  bool KeepInWorkArea();
  bool KeepPlace(const WindowPlace& place);
  LRESULT OnHelp(WPARAM, LPARAM);
  // A command of the main window's, through its routing: to whichever page owns it.
  void Route(UINT command) const;

  CAllTabs* m_pSheet;
  CPreferences* m_pPrefs;
  CAlbum* m_pAlbum = nullptr;
  CPicView m_picture;
  wnd::Static m_labelName;
  // The file the picture view holds, so that a repaint does not decode the same cover again.
  std::string m_strPictureShown;
  bool m_bPictureLoaded = false;
  CWindowMemory m_memory{[this](const WindowPlace& place) { return KeepPlace(place); }};
};
