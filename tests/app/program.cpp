/*
 * Starts an executable, corvantis.exe of the build by default, as a child process in a chosen
 * working folder and drives it from outside through Win32. Program keeps the PROCESS_INFORMATION
 * from CreateProcessA: started(), Running() and WaitForExit() test its process handle, and the
 * destructor terminates a process still running before closing both handles. The free helpers find
 * windows and processes, read control texts, reach list views of another process through memory
 * allocated there, and feed keys and clicks through SendInput to whatever window has focus or lies
 * under the point.
 */
#include "tests/app/program.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>

namespace {

// GetModuleFileName in the program gives back the path with backslashes.
std::string WithBackslashes(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

}  // namespace

// For example, C:/out/corvantis.exe from CORVANTIS_EXE gives C:\out\corvantis.exe.
std::string ProgramPath() { return WithBackslashes(CORVANTIS_EXE); }

Program::Program(const std::string& arguments, const std::string& folder, const std::string& exe) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // Quoted so that a path with spaces stays one token: C:\a b\x.exe with /RegServer gives "C:\a
  // b\x.exe" /RegServer.
  std::string command = "\"" + (exe.empty() ? ProgramPath() : exe) + "\"";
  if (!arguments.empty()) command += " " + arguments;
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &process_)) {
    // Zeroed on failure, so started() is false and Running, WaitForExit, WaitForWindow and the
    // destructor do nothing with the handles.
    process_ = {};
  }
}

Program::~Program() {
  if (!started()) return;
  if (Running()) {
    TerminateProcess(process_.hProcess, 99);
    // TerminateProcess only starts the end; waiting up to 10 s lets the process finish before its
    // handles are closed.
    WaitForSingleObject(process_.hProcess, 10000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

bool Program::Running() const { return started() && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

std::optional<DWORD> Program::WaitForExit(DWORD ms) const {
  // A timeout and a failed wait both give nullopt, so nullopt does not tell them apart.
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
  // Polls every 50 ms; the windows are checked before the limit and exit tests, so ms 0 still
  // makes one check. waited counts only the sleeps, not the enumeration time.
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
  // EnumWindows visits only top-level windows; the state travels through LPARAM because a callback
  // passed as a function pointer cannot capture.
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
    // Compared without letter case against the bare executable name; each match is kept, so
    // several instances give several ids.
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

HWND PageNamed(HWND sheet, const std::string& caption) {
  for (const HWND page : ChildrenOfClass(sheet, "#32770")) {
    char text[256] = "";
    GetWindowTextA(page, text, sizeof text);
    if (caption == text) return page;
  }
  return nullptr;
}

std::string ItemText(HWND dialog, int id) {
  char text[1024] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

namespace {

// Sends a list view message that takes an item (LVITEMA) through a copy of it in the list's
// process, with room for a text after it; the text there afterwards.
std::string SendListViewItem(HWND list, UINT message, WPARAM row, LVITEMA item) {
  // The LVITEMA's text pointer must be valid in the list's own process, so the item and a 256-byte
  // text buffer go into one block allocated there, the text right after the item.
  DWORD processId = 0;
  GetWindowThreadProcessId(list, &processId);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
  if (!process) return {};
  constexpr SIZE_T kText = 256;
  auto* remote = static_cast<char*>(VirtualAllocEx(process, nullptr, sizeof(LVITEMA) + kText, MEM_COMMIT, PAGE_READWRITE));
  item.pszText = remote + sizeof(LVITEMA);
  item.cchTextMax = kText;
  WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
  // SendMessage returns only after the list has handled the message, so the text in the remote
  // block is complete when it is read.
  SendMessageA(list, message, row, reinterpret_cast<LPARAM>(remote));
  char text[kText] = "";
  // Reading one byte less than the buffer leaves the local last byte zero, so the string is always
  // terminated.
  ReadProcessMemory(process, remote + sizeof(LVITEMA), text, kText - 1, nullptr);
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return text;
}

}  // namespace

std::string ListViewText(HWND list, int row, int column) {
  LVITEMA item{};
  item.iSubItem = column;
  // iSubItem 0 is the item's own text, 1 and up its subitems.
  return SendListViewItem(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), item);
}

void SelectListViewRow(HWND list, int row) {
  LVITEMA item{};
  // state and stateMask both hold the two flags, so only the selection and focus of that row
  // change.
  item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendListViewItem(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), item);
}

bool Eventually(const std::function<bool()>& condition) {
  // Checks every 10 ms until 20 000 ms of tick count pass, then once more, so a condition turning
  // true at the deadline still counts.
  for (const ULONGLONG end = GetTickCount64() + 20000; GetTickCount64() < end; Sleep(10)) {
    if (condition()) return true;
  }
  return condition();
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
    // SS_TYPEMASK keeps only the type bits, so text and bitmap statics do not count, and neither
    // do hidden ones.
    return IsWindowVisible(child) && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
  });
}

void PressKey(WORD key) {
  INPUT input[2]{};
  // Down and up go in one SendInput call, so no other input falls between them.
  input[0].type = input[1].type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[1].ki.wVk = key;
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, input, sizeof input[0]);
  Sleep(30);
}

// Under Wine the first move of a run was seen not to take: the click then went where the
// mouse had been.
void ClickAt(POINT at) {
  INPUT move{};
  move.type = INPUT_MOUSE;
  // Absolute coordinates span 0 to 65535 across the primary screen: x 960 on a 1920-wide screen
  // gives 960*65535/1919 = 32784.
  move.mi.dx = at.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
  move.mi.dy = at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  POINT now{};
  // The move repeats, up to 20 times and 30 ms apart, until the cursor sits exactly on the point;
  // the click follows even if it never gets there.
  for (int i = 0; i < 20 && (!GetCursorPos(&now) || now.x != at.x || now.y != at.y); ++i) {
    SendInput(1, &move, sizeof move);
    Sleep(30);
  }
  INPUT press[2]{};
  press[0].type = press[1].type = INPUT_MOUSE;
  press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  for (INPUT& i : press) {
    SendInput(1, &i, sizeof i);
    Sleep(30);
  }
}
