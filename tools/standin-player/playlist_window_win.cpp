/*
 * Shows the player model's playlist in a list box that fills the window, and lets other programs
 * drive the player through this window. Refresh refills the list only when the model's entries
 * differ from the copy kept in shown_, then moves the selection to the current position.
 * Double-clicks, WM_USER and WM_COPYDATA messages go to the message handler with the current time,
 * and the player window is refreshed after each one.
 */
#include "playlist_window_win.h"

#include "player_window_win.h"

namespace standin {

bool PlaylistWindow::Create(HWND owner) {
  // Create fails when the class cannot be registered or the window cannot be made.
  return CreateTopLevel("Winamp PE", "Stand-in player - Playlist",
                        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE,
                        RECT{40, 180, 420, 480}, owner);
}

void PlaylistWindow::OnCreate() {
  list_ = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                          WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0, 0, 0, 0,
                          hwnd(), nullptr, GetModuleHandleA(nullptr), nullptr);
  // Without this the list box keeps the system font that a new control starts with.
  SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

void PlaylistWindow::Refresh() {
  if (!hwnd()) return;
  // Comparing whole vectors means a renamed or reordered entry also refills the list, while an
  // unchanged playlist keeps its rows and scroll position.
  if (shown_ != model_.entries()) {
    shown_ = model_.entries();
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    for (std::size_t i = 0; i < shown_.size(); ++i) {
      // Rows are numbered from 1, so entry 0 "a.mp3" shows as "1. a.mp3".
      const std::string row = std::to_string(i + 1) + ". " + shown_[i];
      SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    }
  }
  // An empty playlist sends -1, which clears the selection; otherwise the model's position picks
  // the row.
  SendMessageA(list_, LB_SETCURSEL, model_.length() ? static_cast<WPARAM>(model_.position()) : static_cast<WPARAM>(-1),
               0);
}

void PlaylistWindow::OnDoubleClick() {
  const LRESULT row = SendMessageA(list_, LB_GETCURSEL, 0, 0);
  // LB_ERR means no row is selected, so nothing is played.
  if (row == LB_ERR) return;
  // The position is set before kPlay, so the play command starts the chosen entry.
  model_.SetPosition(static_cast<int>(row), Now());
  handler_.RunCommand(kPlay, Now());
  player_.Refresh();
}

LRESULT PlaylistWindow::OnMessage(UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_SIZE:
      // The low and high words of lp are the new client width and height, so the list box always
      // covers the whole client area.
      MoveWindow(list_, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lp) == list_ && HIWORD(wp) == LBN_DBLCLK) OnDoubleClick();
      return 0;
    case WM_USER: {
      const LRESULT result = handler_.EditorUser(wp, lp, Now());
      player_.Refresh();
      return result;
    }
    case WM_COPYDATA: {
      std::uintptr_t kind = 0;
      std::string_view data;
      // A message without a descriptor is answered 0 and never reaches the handler.
      if (!ReadCopyData(lp, kind, data)) return 0;
      const LRESULT result = handler_.EditorCopyData(kind, data, Now());
      player_.Refresh();
      return result;
    }
    case WM_NCDESTROY:
      // The player window is told before the base class unbinds this object from its window.
      player_.SetPlaylistWindow(nullptr);
      return ToolWindow::OnMessage(message, wp, lp);
    default:
      return ToolWindow::OnMessage(message, wp, lp);
  }
}

}  // namespace standin
