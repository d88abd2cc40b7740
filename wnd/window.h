#pragma once
// The window base of our thin window layer. A Window is bound to its HWND by subclassing;
// messages run through the class's message map, and whatever the map does not handle goes
// to the procedure the window had before (Default). The binding ends at WM_NCDESTROY.
#include <windows.h>

#include <string>

#include "wnd/message_map.h"

namespace wnd {

std::string GetWindowString(HWND hwnd);

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  // A window still bound when its object goes away is destroyed with it.
  virtual ~Window();

  HWND hwnd() const { return hwnd_; }
  // The object bound to a window, or null.
  static Window* FromHandle(HWND hwnd);

  // Binds this object to an existing window (false if either is already bound).
  bool Attach(HWND hwnd);
  // Ends the binding and gives the window its previous procedure back.
  HWND Detach();

  // Called for every message on its way to the window, from the message loop (App),
  // before translation and dispatch; true swallows the message.
  virtual BOOL PreTranslateMessage(MSG* msg);

  LRESULT SendMessage(UINT message, WPARAM wp = 0, LPARAM lp = 0) const {
    return ::SendMessageA(hwnd_, message, wp, lp);
  }
  std::string GetText() const { return GetWindowString(hwnd_); }
  void SetText(const std::string& text) const;
  HWND GetDlgItem(int id) const { return ::GetDlgItem(hwnd_, id); }
  bool SetTimer(UINT_PTR id, UINT milliseconds) const { return ::SetTimer(hwnd_, id, milliseconds, nullptr) != 0; }
  void KillTimer(UINT_PTR id) const { ::KillTimer(hwnd_, id); }
  void SetFont(HFONT font, bool redraw) const { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }

  // A menu or key command (no control) through this window's own map only; true when an
  // entry took it.
  bool HandleMenuCommand(UINT id, UINT code);
  // The previous procedure's answer to the message being handled.
  LRESULT Default();

 protected:
  virtual const MessageMap* GetMessageMap() const;
  // WM_COMMAND that no map handled (control: the sender, null for menus and keys); the
  // default hands it to the application.
  virtual bool OnCmdMsg(UINT id, UINT code, HWND control);
  // After the binding ended at WM_NCDESTROY.
  virtual void PostNcDestroy() {}

 private:
  struct Message {
    UINT message;
    WPARAM wp;
    LPARAM lp;
  };
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) noexcept;
  LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp);
  bool Dispatch(UINT message, WPARAM wp, LPARAM lp, bool reflected, LRESULT& result);
  bool OnWndMsg(UINT message, WPARAM wp, LPARAM lp, LRESULT& result);

  HWND hwnd_ = nullptr;
  WNDPROC previous_ = nullptr;
  Message current_{};
};

// Binds the next window this thread creates to `window` from its very first message.
// Used around the creation calls of windows whose procedure is not ours.
class CreationHook {
 public:
  explicit CreationHook(Window& window);
  ~CreationHook();
  CreationHook(const CreationHook&) = delete;
  CreationHook& operator=(const CreationHook&) = delete;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) noexcept;
  HHOOK hook_;
};

}  // namespace wnd
