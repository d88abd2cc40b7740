/*
 * Binds Window objects to HWNDs and routes their messages. A window property holds the object's
 * pointer; Attach subclasses the window to Procedure and keeps the previous procedure for Default.
 * WindowProc records the current message, restoring the outer one afterwards for nested sends,
 * then tries the notifying child's reflected map, its own map, OnCmdMsg for WM_COMMAND, and
 * finally Default. CreationHook uses a thread-local pointer and a CBT hook to bind an object to a
 * window created by system code.
 */
#include "wnd/window.h"

#include "wnd/app.h"

namespace wnd {
namespace {

// Name of the window property that holds each HWND's Window pointer.
constexpr char kBinding[] = "CorvantisWindow";

// The child window a notification is about: its wrapper sees the notification first.
HWND NotifyingChild(UINT message, WPARAM wp, LPARAM lp) {
  // WM_COMMAND from a menu or key has a null lp, so it yields no child.
  switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<HWND>(lp);
    case WM_NOTIFY:
      return reinterpret_cast<const NMHDR*>(lp)->hwndFrom;
    case WM_DRAWITEM:  // wp is 0 for menu items
      return wp ? reinterpret_cast<const DRAWITEMSTRUCT*>(lp)->hwndItem : nullptr;
    default:
      return nullptr;
  }
}

// Per thread, so creations on different threads cannot take each other's object; set by
// CreationHook and cleared by the first creation it sees.
thread_local Window* pendingCreation = nullptr;

}  // namespace

// Derived maps are searched before their bases and entries in order; the first match wins. A
// source of kAny on either side matches anything. Example: a menu's WM_COMMAND 1005 has code 0,
// equal to BN_CLICKED, so only the source keeps it from an OnCommand(1005) entry.
Handler MessageMap::Find(UINT message, UINT id, UINT code, CommandSource source) const {
  for (const MessageMap* map = this; map; map = map->base_) {
    for (const MapEntry& e : map->entries_) {
      if (e.message == message && (!e.matchId || e.id == id) && (!e.matchCode || e.code == code) &&
          (e.source == CommandSource::kAny || source == CommandSource::kAny || e.source == source)) {
        return e.handler;
      }
    }
  }
  return nullptr;
}

Window::~Window() {
  // Detaching first sends the messages of DestroyWindow to the previous procedure instead of this
  // object while it is destroyed.
  if (HWND hwnd = Detach()) DestroyWindow(hwnd);
}

Window* Window::FromHandle(HWND hwnd) {
  return hwnd ? static_cast<Window*>(GetPropA(hwnd, kBinding)) : nullptr;
}

bool Window::Attach(HWND hwnd) {
  // The property is set before subclassing so Procedure finds the object from the first subclassed
  // message.
  if (hwnd_ || !hwnd || FromHandle(hwnd) || !SetPropA(hwnd, kBinding, this)) return false;
  hwnd_ = hwnd;
  previous_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Window::Procedure)));
  return true;
}

HWND Window::Detach() {
  HWND hwnd = hwnd_;
  if (!hwnd) return nullptr;
  // Someone who subclassed after us keeps his place in the chain.
  if (GetWindowLongPtrA(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Window::Procedure)) {
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
  }
  // Once the property is gone, FromHandle gives null and Procedure passes messages to
  // DefWindowProcA if it is still called.
  RemovePropA(hwnd, kBinding);
  hwnd_ = nullptr;
  return hwnd;
}

BOOL Window::PreTranslateMessage(MSG*) { return FALSE; }

std::string GetWindowString(HWND hwnd) {
  // One extra character holds the terminator; the string is cut to the count copied, so a failure
  // leaves it empty.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

void Window::SetText(const std::string& text) const { SetWindowTextA(hwnd_, text.c_str()); }

const MessageMap* Window::GetMessageMap() const {
  static const MessageMap map(nullptr, {});
  return &map;
}

LRESULT Window::Default() {
  // current_ supplies the parameters, so a handler calls Default without passing them.
  return CallWindowProcA(previous_, hwnd_, current_.message, current_.wp, current_.lp);
}

bool Window::HandleMenuCommand(UINT id, UINT code) {
  const Handler handler = GetMessageMap()->Find(WM_COMMAND, id, code, CommandSource::kMenu);
  if (!handler) return false;
  const Message outer = current_;
  // Default inside the handler then sees a WM_COMMAND with no control; the outer message is
  // restored afterwards.
  current_ = {WM_COMMAND, MAKEWPARAM(id, code), 0};
  handler(*this, current_.wp, current_.lp);
  current_ = outer;
  return true;
}

bool Window::OnCmdMsg(UINT id, UINT code, HWND) {
  App* app = App::Current();
  return app && app->OnCmdMsg(id, code);
}

// Exceptions must not unwind through the system's code: noexcept ends the program at
// this boundary instead.
LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) noexcept {
  Window* self = FromHandle(hwnd);
  return self ? self->WindowProc(message, wp, lp) : DefWindowProcA(hwnd, message, wp, lp);
}

LRESULT Window::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
  const Message outer = current_;
  current_ = {message, wp, lp};
  LRESULT result = 0;
  if (!OnWndMsg(message, wp, lp, result)) result = Default();
  current_ = outer;
  // The binding ends only after the last message has been handled; the App is told before
  // PostNcDestroy.
  if (message == WM_NCDESTROY) {
    Detach();
    if (App* app = App::Current(); app && app->mainWindow() == this) app->OnMainWindowDestroyed();
    PostNcDestroy();
  }
  return result;
}

bool Window::OnWndMsg(UINT message, WPARAM wp, LPARAM lp, LRESULT& result) {
  // child != hwnd_ keeps a window from reflecting to itself; the child's wrapper answers first,
  // and the parent's map is consulted only if it declines.
  if (HWND child = NotifyingChild(message, wp, lp); child && child != hwnd_) {
    Window* control = FromHandle(child);
    if (control && control->Dispatch(message, wp, lp, true, result)) return true;
  }
  if (Dispatch(message, wp, lp, false, result)) return true;
  if (message == WM_COMMAND && OnCmdMsg(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp))) {
    result = 0;
    return true;
  }
  return false;
}

bool Window::Dispatch(UINT message, WPARAM wp, LPARAM lp, bool reflected, LRESULT& result) {
  UINT id = 0;
  UINT code = 0;
  CommandSource source = CommandSource::kAny;
  if (message == WM_COMMAND) {
    id = LOWORD(wp);
    code = HIWORD(wp);
    // A control handle in lp marks a control's command; none marks a menu item or key.
    source = lp ? CommandSource::kControl : CommandSource::kMenu;
  } else if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lp);
    id = static_cast<UINT>(header->idFrom);
    code = header->code;
  }
  // Reflected messages are looked up as kReflect plus the message, so a reflected WM_NOTIFY uses
  // kReflect + 0x4E.
  const Handler handler = GetMessageMap()->Find(reflected ? kReflect + message : message, id, code, source);
  if (!handler) return false;
  result = handler(*this, wp, lp);
  return true;
}

CreationHook::CreationHook(Window& window)
    : hook_(SetWindowsHookExA(WH_CBT, &CreationHook::Hook, nullptr, GetCurrentThreadId())) {
  pendingCreation = &window;
}

CreationHook::~CreationHook() {
  pendingCreation = nullptr;
  if (hook_) UnhookWindowsHookEx(hook_);
}

LRESULT CALLBACK CreationHook::Hook(int code, WPARAM wp, LPARAM lp) noexcept {
  if (code == HCBT_CREATEWND && pendingCreation) {
    Window* window = pendingCreation;
    // Cleared before attaching, so only the first window created while the hook is armed is bound;
    // later ones, such as the sheet's pages, are not.
    pendingCreation = nullptr;
    window->Attach(reinterpret_cast<HWND>(wp));
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace wnd
