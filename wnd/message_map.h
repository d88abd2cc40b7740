#pragma once
// Per-class message maps: a table from message (and command id or notification code) to a
// small member function of the window class. Each class chains to its base class's map.
#include <windows.h>

#include <commctrl.h>

#include <initializer_list>
#include <vector>

namespace wnd {

class Window;

using Handler = LRESULT (*)(Window&, WPARAM, LPARAM);

// A control's wrapper receives the notifications its parent got about it as
// kReflect + the original message (WM_NOTIFY, WM_COMMAND, WM_DRAWITEM, WM_CTLCOLOR*).
inline constexpr UINT kReflect = 0xBC00;

// Where a WM_COMMAND comes from. A control's notification carries the control's handle; a
// menu item (code 0) and an accelerator or function key (code 1) carry none. Ids are reused
// between controls and menus (1005 is a button on several pages and "Stop" in the menus), so
// an entry says which of the two it answers.
enum class CommandSource : unsigned char { kAny, kControl, kMenu };

struct MapEntry {
  UINT message;
  UINT id;
  UINT code;
  bool matchId;
  bool matchCode;
  Handler handler;
  CommandSource source = CommandSource::kAny;
};

class MessageMap {
 public:
  MessageMap(const MessageMap* base, std::initializer_list<MapEntry> entries)
      : base_(base), entries_(entries) {}
  // The handler for a message, searching this class first, then its bases; null if none.
  Handler Find(UINT message, UINT id, UINT code, CommandSource source = CommandSource::kAny) const;

 private:
  const MessageMap* base_;
  std::vector<MapEntry> entries_;
};

namespace detail {
template <class>
struct MemberOf;
template <class T, class R, class... A>
struct MemberOf<R (T::*)(A...)> {
  using type = T;
};
template <auto F>
using ClassOf = typename MemberOf<decltype(F)>::type;
}  // namespace detail

// LRESULT T::F(WPARAM, LPARAM) for a window message.
template <auto F>
MapEntry OnMessage(UINT message) {
  return {message, 0, 0, false, false, [](Window& w, WPARAM wp, LPARAM lp) -> LRESULT {
            return (static_cast<detail::ClassOf<F>&>(w).*F)(wp, lp);
          }};
}

template <auto F>
LRESULT CallCommand(Window& w, WPARAM, LPARAM) {
  (static_cast<detail::ClassOf<F>&>(w).*F)();
  return 0;
}

// void T::F() for WM_COMMAND from the control with that id and notification code.
template <auto F>
MapEntry OnCommand(UINT id, UINT code = BN_CLICKED) {
  return {WM_COMMAND, id, code, true, true, &CallCommand<F>, CommandSource::kControl};
}

// void T::F() for WM_COMMAND from a menu item, an accelerator or a function key. A sheet
// offers these to each of its pages, whichever is shown (Sheet::RouteMenuCommand).
template <auto F>
MapEntry OnMenuCommand(UINT id) {
  return {WM_COMMAND, id, 0, true, false, &CallCommand<F>, CommandSource::kMenu};
}

// LRESULT T::F(NMHDR&) for WM_NOTIFY from the control with that id.
template <auto F>
MapEntry OnNotify(UINT id, UINT code) {
  return {WM_NOTIFY, id, code, true, true, [](Window& w, WPARAM, LPARAM lp) -> LRESULT {
            return (static_cast<detail::ClassOf<F>&>(w).*F)(*reinterpret_cast<NMHDR*>(lp));
          }};
}

// In a control's map: LRESULT T::F(NMHDR&) for a notification reflected from its parent.
template <auto F>
MapEntry OnReflectedNotify(UINT code) {
  return {kReflect + WM_NOTIFY, 0, code, false, true, [](Window& w, WPARAM, LPARAM lp) -> LRESULT {
            return (static_cast<detail::ClassOf<F>&>(w).*F)(*reinterpret_cast<NMHDR*>(lp));
          }};
}

// void T::F(UINT_PTR timerId) for WM_TIMER.
template <auto F>
MapEntry OnTimer() {
  return {WM_TIMER, 0, 0, false, false, [](Window& w, WPARAM wp, LPARAM) -> LRESULT {
            (static_cast<detail::ClassOf<F>&>(w).*F)(static_cast<UINT_PTR>(wp));
            return 0;
          }};
}

// void T::F(UINT sizeType, int width, int height) for WM_SIZE.
template <auto F>
MapEntry OnSize() {
  return {WM_SIZE, 0, 0, false, false, [](Window& w, WPARAM wp, LPARAM lp) -> LRESULT {
            (static_cast<detail::ClassOf<F>&>(w).*F)(static_cast<UINT>(wp), static_cast<int>(LOWORD(lp)),
                                                     static_cast<int>(HIWORD(lp)));
            return 0;
          }};
}

// void T::F(HWND window, POINT at) for WM_CONTEXTMENU; `at` is (-1, -1) from the keyboard.
template <auto F>
MapEntry OnContextMenu() {
  return {WM_CONTEXTMENU, 0, 0, false, false, [](Window& w, WPARAM wp, LPARAM lp) -> LRESULT {
            const POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
            (static_cast<detail::ClassOf<F>&>(w).*F)(reinterpret_cast<HWND>(wp), at);
            return 0;
          }};
}

// HBRUSH T::F(HDC dc, HWND control) for a WM_CTLCOLOR* message (WM_CTLCOLORSTATIC, ...) of
// the dialog's controls; null lets the default procedure answer.
template <auto F>
MapEntry OnCtlColor(UINT message) {
  return {message, 0, 0, false, false, [](Window& w, WPARAM wp, LPARAM lp) -> LRESULT {
            auto& self = static_cast<detail::ClassOf<F>&>(w);
            const HBRUSH brush = (self.*F)(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
            return brush ? reinterpret_cast<LRESULT>(brush) : self.Default();
          }};
}

// In a control's map: HBRUSH T::F(HDC dc) for a WM_CTLCOLOR* message its parent got about it.
template <auto F>
MapEntry OnReflectedCtlColor(UINT message) {
  return {kReflect + message, 0, 0, false, false, [](Window& w, WPARAM wp, LPARAM) -> LRESULT {
            return reinterpret_cast<LRESULT>((static_cast<detail::ClassOf<F>&>(w).*F)(reinterpret_cast<HDC>(wp)));
          }};
}

// In a control's map: LRESULT T::F(NMCUSTOMDRAW&) for its NM_CUSTOMDRAW notifications; the
// record is the control's larger one (NMLVCUSTOMDRAW for a list view). The answer (CDRF_*)
// goes back to the control.
template <auto F>
MapEntry OnReflectedCustomDraw() {
  return {kReflect + WM_NOTIFY, 0, static_cast<UINT>(NM_CUSTOMDRAW), false, true,
          [](Window& w, WPARAM, LPARAM lp) -> LRESULT {
            return (static_cast<detail::ClassOf<F>&>(w).*F)(*reinterpret_cast<NMCUSTOMDRAW*>(lp));
          }};
}

}  // namespace wnd
