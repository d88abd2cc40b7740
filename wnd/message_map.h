#pragma once
// Per-class message maps: a table from message (and command id or notification code) to a
// small member function of the window class. Each class chains to its base class's map.
#include <windows.h>

#include <initializer_list>
#include <vector>

namespace wnd {

class Window;

using Handler = LRESULT (*)(Window&, WPARAM, LPARAM);

// A control's wrapper receives the notifications its parent got about it as
// kReflect + the original message (WM_NOTIFY, WM_COMMAND, WM_DRAWITEM, WM_CTLCOLOR*).
inline constexpr UINT kReflect = 0xBC00;

struct MapEntry {
  UINT message;
  UINT id;
  UINT code;
  bool matchId;
  bool matchCode;
  Handler handler;
};

class MessageMap {
 public:
  MessageMap(const MessageMap* base, std::initializer_list<MapEntry> entries)
      : base_(base), entries_(entries) {}
  // The handler for a message, searching this class first, then its bases; null if none.
  Handler Find(UINT message, UINT id, UINT code) const;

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

// void T::F() for WM_COMMAND from a menu item (code 0), an accelerator (1) or a control.
template <auto F>
MapEntry OnCommand(UINT id, UINT code = BN_CLICKED) {
  return {WM_COMMAND, id, code, true, true, [](Window& w, WPARAM, LPARAM) -> LRESULT {
            (static_cast<detail::ClassOf<F>&>(w).*F)();
            return 0;
          }};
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

}  // namespace wnd
