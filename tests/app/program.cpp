#include "tests/app/program.h"

// GDI+ needs the OLE types that WIN32_LEAN_AND_MEAN leaves out.
#include <objidl.h>

#include <gdiplus.h>
#include <tlhelp32.h>

#include <algorithm>

#include "base/text.h"

namespace {

// GetModuleFileName in the program gives back the path with backslashes.
std::string WithBackslashes(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

}  // namespace

std::string ProgramPath() { return WithBackslashes(CORVANTIS_EXE); }

Program::Program(const std::string& arguments, const std::string& folder, const std::string& exe) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  std::string command = "\"" + (exe.empty() ? ProgramPath() : exe) + "\"";
  if (!arguments.empty()) command += " " + arguments;
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &process_)) {
    process_ = {};
  }
}

Program::~Program() {
  if (!started()) return;
  if (Running()) {
    TerminateProcess(process_.hProcess, 99);
    WaitForSingleObject(process_.hProcess, 10000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

bool Program::Running() const { return started() && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

std::optional<DWORD> Program::WaitForExit(DWORD ms) const {
  if (!started() || WaitForSingleObject(process_.hProcess, ms) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

namespace {

bool Matches(HWND window, const char* className, const char* caption) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  char text[128] = "";
  GetWindowTextA(window, text, sizeof text);
  return (!className || std::string(name) == className) && std::string(text) == caption;
}

}  // namespace

HWND Program::WaitForWindow(const char* className, const char* caption, DWORD ms) const {
  for (DWORD waited = 0;; waited += 50) {
    for (const HWND window : WindowsOf(id())) {
      if (IsWindowVisible(window) && Matches(window, className, caption)) return window;
    }
    if (waited >= ms || !Running()) return nullptr;
    Sleep(50);
  }
}

bool Program::HasWindow(const char* caption) const {
  const auto windows = WindowsOf(id());
  return std::any_of(windows.begin(), windows.end(), [&](HWND window) { return Matches(window, nullptr, caption); });
}

std::vector<HWND> WindowsOf(DWORD processId) {
  struct Search {
    DWORD id;
    std::vector<HWND> found;
  } search{processId, {}};
  EnumWindows(
      [](HWND window, LPARAM context) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(context);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == s.id) s.found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<DWORD> ProcessesNamed(const char* exeName) {
  std::vector<DWORD> found;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (_stricmp(entry.szExeFile, exeName) == 0) found.push_back(entry.th32ProcessID);
  }
  CloseHandle(snapshot);
  return found;
}

std::vector<HWND> ChildrenOfClass(HWND window, const char* className) {
  struct Search {
    const char* className;
    std::vector<HWND> found;
  } search{className, {}};
  EnumChildWindows(
      window,
      [](HWND child, LPARAM context) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(context);
        char name[64] = "";
        GetClassNameA(child, name, sizeof name);
        if (_stricmp(name, s.className) == 0) s.found.push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<std::string> StaticTexts(HWND window) {
  std::vector<std::string> texts;
  for (const HWND child : ChildrenOfClass(window, "Static")) {
    char text[512] = "";
    GetWindowTextA(child, text, sizeof text);
    if (text[0]) texts.emplace_back(text);
  }
  return texts;
}

bool ShowsIcon(HWND window) {
  const auto statics = ChildrenOfClass(window, "Static");
  return std::any_of(statics.begin(), statics.end(), [](HWND child) {
    return IsWindowVisible(child) && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
  });
}

namespace {

// What the screen shows in the rectangle, as 32-bit pixels.
std::vector<DWORD> Pixels(HDC screen, HDC memory, HBITMAP bitmap, const RECT& area) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  std::vector<DWORD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), &format, DIB_RGB_COLORS);
  return pixels;
}

}  // namespace

bool SaveScreenshot(HWND window, const std::string& path) {
  // The program paints everything now; the screen may take a moment to show it, so the
  // picture is taken once two looks in a row agree.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  RECT area;
  if (!GetWindowRect(window, &area)) return false;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, area.right - area.left, area.bottom - area.top);
  std::vector<DWORD> seen = Pixels(screen, memory, bitmap, area);
  for (int look = 0; look < 20; ++look) {
    Sleep(100);
    std::vector<DWORD> again = Pixels(screen, memory, bitmap, area);
    if (again == seen) break;
    seen = std::move(again);
  }
  const bool copied = !seen.empty();
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  using namespace Gdiplus;
  bool saved = false;
  GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (copied && GdiplusStartup(&token, &input, nullptr) == Ok) {
    GpBitmap* image = nullptr;
    // The PNG encoder of GDI+.
    const CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    if (DllExports::GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &image) == Ok) {
      const std::u16string wide = text::WideFromAnsi(path);
      saved = DllExports::GdipSaveImageToFile(image, reinterpret_cast<const WCHAR*>(wide.c_str()), &png, nullptr) == Ok;
      DllExports::GdipDisposeImage(image);
    }
    GdiplusShutdown(token);
  }
  DeleteObject(bitmap);
  return saved;
}
