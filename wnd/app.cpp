/*
 * Runs the application object. A process-wide pointer names the current App; Run calls
 * InitInstance, pumps messages until WM_QUIT or a GetMessage error, then returns ExitInstance.
 * Each message is first offered to the wrapped windows from its target up through its parents,
 * stopping at the main window, and is translated and dispatched only when none takes it.
 * Destroying the main window posts a quit with code 0. Free functions such as ShowMessage and
 * ShellOpen reach the current App's virtual methods.
 */
#include "wnd/app.h"

#include <shellapi.h>

#include "wnd/window.h"

namespace wnd {
namespace {

// Set by the most recently constructed App, and cleared only when that same App is destroyed.
App* current = nullptr;

}  // namespace

App::App() { current = this; }

App::~App() {
  if (current == this) current = nullptr;
}

App* App::Current() { return current; }

int App::Run() {
  if (InitInstance()) {
    while (PumpMessage()) {
    }
  }
  return ExitInstance();
}

int App::ExitInstance() { return exitCode_; }

bool App::PumpMessage() {
  MSG msg;
  const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
  if (got == 0 || got == -1) {
    // GetMessage returns 0 for WM_QUIT, whose wParam is the exit code, and -1 on error, which is
    // recorded as exit code -1.
    exitCode_ = got == 0 ? static_cast<int>(msg.wParam) : -1;
    return false;
  }
  if (!PreTranslateMessage(&msg)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

BOOL App::PreTranslateMessage(MSG* msg) {
  const HWND stop = mainWindow_ ? mainWindow_->hwnd() : nullptr;
  // Handles with no wrapper are skipped but the walk goes on; the first window that takes the
  // message ends it, and parents above the main window are never offered it.
  for (HWND hwnd = msg->hwnd; hwnd; hwnd = GetParent(hwnd)) {
    Window* window = Window::FromHandle(hwnd);
    if (window && window->PreTranslateMessage(msg)) return TRUE;
    if (hwnd == stop) break;
  }
  return FALSE;
}

bool App::OnCmdMsg(UINT id, UINT) {
  if (id != kAppExitCommand || !mainWindow_) return false;
  // Posted rather than destroyed, so the close goes through the main window's own WM_CLOSE
  // handling.
  PostMessageA(mainWindow_->hwnd(), WM_CLOSE, 0, 0);
  return true;
}

void App::OnMainWindowDestroyed() {
  mainWindow_ = nullptr;
  PostQuitMessage(0);
}

std::string App::GetProfileString(const std::string& section, const std::string& entry,
                                  const std::string& fallback) const {
  // Without SetRegistryKey there is no key to read.
  if (company_.empty()) return fallback;
  const std::string key = "Software\\" + company_ + "\\" + ModuleBaseName() + "\\" + section;
  DWORD size = 0;
  // The first call only asks for the size in bytes, terminator included.
  if (RegGetValueA(HKEY_CURRENT_USER, key.c_str(), entry.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
      ERROR_SUCCESS) {
    return fallback;
  }
  // For a stored "abc" the size is 4; the value is cut to 3 characters below.
  std::string value(size, '\0');
  if (RegGetValueA(HKEY_CURRENT_USER, key.c_str(), entry.c_str(), RRF_RT_REG_SZ, nullptr, value.data(), &size) !=
      ERROR_SUCCESS) {
    return fallback;
  }
  value.resize(size > 0 ? size - 1 : 0);  // the size counts the terminating NUL
  return value;
}

int App::DoMessageBox(const std::string& text, UINT type) {
  // The main window owns the box only while it is visible; otherwise the box has no owner.
  const HWND owner = mainWindow_ && IsWindowVisible(mainWindow_->hwnd()) ? mainWindow_->hwnd() : nullptr;
  return MessageBoxA(owner, text.c_str(), title_.c_str(), type);
}

std::intptr_t App::DoShellOpen(const std::string& target) {
  return reinterpret_cast<std::intptr_t>(
      ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
}

std::string ModulePath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // GetModuleFileName returns the full buffer size when the path was cut off, so n below the
    // size means it fit; otherwise the buffer doubles from MAX_PATH and the call repeats.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::string ModuleBaseName() {
  std::string name = ModulePath();
  // A path with no separator gives npos, and npos + 1 wraps to 0, so nothing is erased;
  // C:\x\prog.exe gives prog.
  name.erase(0, name.find_last_of("\\/") + 1);
  if (const size_t dot = name.find_last_of('.'); dot != std::string::npos) name.resize(dot);
  return name;
}

std::string LoadResourceString(UINT id) {
  char text[256];
  const int length = LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
  // LoadString returns 0 when there is no such string; longer strings are cut at 255 characters.
  return std::string(text, static_cast<size_t>(length > 0 ? length : 0));
}

int ShowMessage(const std::string& text, UINT type) {
  App* app = App::Current();
  return app ? app->DoMessageBox(text, type) : 0;
}

std::string SystemErrorText(DWORD error) {
  char* buffer = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<char*>(&buffer), 0, nullptr);
  // The system allocates the buffer, which LocalFree releases; trailing line breaks are then
  // stripped.
  std::string text = length ? std::string(buffer, length) : "Error " + std::to_string(error);
  ::LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

std::intptr_t ShellOpen(const std::string& target) {
  App* app = App::Current();
  return app ? app->DoShellOpen(target) : 0;
}

}  // namespace wnd
