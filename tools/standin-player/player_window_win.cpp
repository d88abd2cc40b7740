/*
 * Builds the main window with two text lines and five transport buttons, refreshes them on a 250
 * ms timer and after every message, and passes the interface messages on to MessageHandler.
 * Refresh advances the model before drawing and also redraws the playlist editor when one is
 * attached.
 */
#include "player_window_win.h"

#include "playlist_window_win.h"

namespace standin {
namespace {

constexpr UINT_PTR kClockTimer = 1;
constexpr UINT kClockMilliseconds = 250;

struct TransportButton {
  Command id;
  const char* text;
};

// Each button's control id is its Command value, so a click arrives as WM_COMMAND carrying that id
// in the low word.
constexpr TransportButton kButtons[] = {
    {kPrevious, "|<"}, {kPlay, "Play"}, {kPause, "Pause"}, {kStop, "Stop"}, {kNext, ">|"},
};

HWND MakeChild(HWND parent, const char* className, const char* text, DWORD style, int x, int y, int w, int h,
               UINT_PTR id) {
  HWND child = CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(id), GetModuleHandleA(nullptr), nullptr);
  SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return child;
}

}  // namespace

bool PlayerWindow::Create() {
  return CreateTopLevel("Winamp v1.x", "Stand-in player", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                        RECT{40, 40, 420, 170}, nullptr);
}

void PlayerWindow::OnCreate() {
  track_ = MakeChild(hwnd(), "STATIC", "", SS_LEFTNOWORDWRAP, 10, 10, 350, 18, 0);
  state_ = MakeChild(hwnd(), "STATIC", "", SS_LEFTNOWORDWRAP, 10, 32, 350, 18, 0);
  int x = 10;
  for (const TransportButton& button : kButtons) {
    MakeChild(hwnd(), "BUTTON", button.text, BS_PUSHBUTTON, x, 60, 64, 26, button.id);
    x += 70;
  }
  SetTimer(hwnd(), kClockTimer, kClockMilliseconds, nullptr);
}

void PlayerWindow::Refresh() {
  model_.Advance(Now());
  SetWindowTextA(track_, DescribeTrack(model_).c_str());
  SetWindowTextA(state_, DescribeState(model_, Now()).c_str());
  if (playlist_) playlist_->Refresh();
}

LRESULT PlayerWindow::OnCommand(WPARAM wp, LPARAM lp) {
  // Other programs send bare commands; the buttons name themselves in the second parameter.
  if (lp == 0) {
    const LRESULT result = handler_.MainCommand(wp, lp, Now());
    Refresh();
    return result;
  }
  // Only clicks run a command; other notifications from the child controls are ignored.
  if (HIWORD(wp) == BN_CLICKED) {
    handler_.RunCommand(LOWORD(wp), Now());
    Refresh();
  }
  return 0;
}

LRESULT PlayerWindow::OnMessage(UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_TIMER:
      Refresh();
      return 0;
    case WM_COMMAND:
      return OnCommand(wp, lp);
    // The handler logs and answers before the hang, so the log already holds the message while the
    // window thread sleeps; with kHangCode and 5 seconds, no message is answered for 5000 ms.
    case WM_USER: {
      const LRESULT result = handler_.MainUser(wp, lp, Now());
      if (lp == kHangCode) Sleep(static_cast<DWORD>(wp) * 1000);
      Refresh();
      return result;
    }
    case WM_COPYDATA: {
      std::uintptr_t kind = 0;
      std::string_view data;
      // Data that ReadCopyData cannot read is neither logged nor answered, only 0.
      return ReadCopyData(lp, kind, data) ? handler_.MainCopyData(kind, data) : 0;
    }
    case WM_DESTROY:
      // PostQuitMessage makes the message loop end and the program exit.
      KillTimer(hwnd(), kClockTimer);
      PostQuitMessage(0);
      return 0;
    default:
      return ToolWindow::OnMessage(message, wp, lp);
  }
}

}  // namespace standin
