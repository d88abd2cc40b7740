/*
 * Binds each ToolWindow object to its window through the window's user data. CreateTopLevel passes
 * the object as the creation parameter; Procedure stores it at WM_NCCREATE and routes every later
 * message to the virtual OnMessage. At WM_NCDESTROY the binding is cleared on both sides, so
 * hwnd() turns null once the window is gone.
 */
#include "window_win.h"

namespace standin {

ToolWindow::~ToolWindow() {
  if (hwnd_) {
    // Unbinding first sends the messages that DestroyWindow produces to DefWindowProc instead of
    // to the object being destroyed.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

bool ToolWindow::CreateTopLevel(const char* className, const char* caption, DWORD style, RECT bounds,
                                HWND owner) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA info{};
  // Registering only when the class is unknown lets repeated Create calls share one class.
  if (!GetClassInfoA(instance, className, &info)) {
    info.lpfnWndProc = Procedure;
    info.hInstance = instance;
    info.hCursor = LoadCursor(nullptr, IDC_ARROW);
    info.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    info.lpszClassName = className;
    if (!RegisterClassA(&info)) return false;
  }
  // The bounds become a width and height, and this travels in lpCreateParams to Procedure.
  return CreateWindowExA(0, className, caption, style, bounds.left, bounds.top, bounds.right - bounds.left,
                         bounds.bottom - bounds.top, owner, nullptr, instance, this) != nullptr;
}

bool ReadCopyData(LPARAM lp, std::uintptr_t& kind, std::string_view& data) {
  const auto* copied = reinterpret_cast<const COPYDATASTRUCT*>(lp);
  if (!copied) return false;
  kind = copied->dwData;
  // A null lpData gives an empty view even when cbData is nonzero.
  data = {static_cast<const char*>(copied->lpData), copied->lpData ? copied->cbData : 0};
  return true;
}

LRESULT ToolWindow::OnMessage(UINT message, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd_, message, wp, lp); }

LRESULT CALLBACK ToolWindow::Procedure(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) noexcept {
  if (message == WM_NCCREATE) {
    auto* window = static_cast<ToolWindow*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    window->hwnd_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* window = reinterpret_cast<ToolWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // Messages that arrive before WM_NCCREATE or after unbinding get the default handling.
  if (!window) return DefWindowProcA(hwnd, message, wp, lp);
  const LRESULT result = window->OnMessage(message, wp, lp);
  // Unbinding only after OnMessage lets the handler still use hwnd() during WM_NCDESTROY.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    window->hwnd_ = nullptr;
  }
  return result;
}

}  // namespace standin
