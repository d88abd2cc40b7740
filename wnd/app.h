#pragma once
// The application object: start-up and shutdown hooks, the message loop with its
// PreTranslateMessage chain, the main window, per-user settings, and the two ways the
// program talks to the user's desktop (message boxes, the shell), which tests replace.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wnd {

class Window;

// The platform's exit command, as menus carry it.
inline constexpr UINT kAppExitCommand = 0xE141;

class App {
 public:
  App();
  virtual ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  // The one application object of the process, or null.
  static App* Current();

  // InitInstance; the message loop when it returned true; ExitInstance, whose result is the
  // exit code.
  int Run();
  virtual bool InitInstance() { return true; }
  // The exit code: what the WM_QUIT that ended the loop carried, or what SetExitCode set.
  virtual int ExitInstance();
  void SetExitCode(int code) { exitCode_ = code; }
  // One message through the PreTranslateMessage chain and on to its window; false once
  // WM_QUIT arrives.
  bool PumpMessage();
  // Offers the message to the windows from its target up to the main window.
  virtual BOOL PreTranslateMessage(MSG* msg);
  // Commands no window handled; the exit command closes the main window.
  virtual bool OnCmdMsg(UINT id, UINT code);

  Window* mainWindow() const { return mainWindow_; }
  void SetMainWindow(Window* window) { mainWindow_ = window; }
  // The main window is gone: the message loop ends.
  void OnMainWindowDestroyed();

  // The command line after the program's name.
  const std::vector<std::string>& arguments() const { return arguments_; }
  void SetArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }

  // The caption of the program's message boxes.
  const std::string& title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }

  // Per-user settings live under HKCU\Software\<company>\<program base name>\<section>.
  void SetRegistryKey(const std::string& company) { company_ = company; }
  std::string GetProfileString(const std::string& section, const std::string& entry,
                               const std::string& fallback) const;

  virtual int DoMessageBox(const std::string& text, UINT type);
  // ShellExecute with the "open" verb; its result.
  virtual std::intptr_t DoShellOpen(const std::string& target);

 private:
  Window* mainWindow_ = nullptr;
  std::vector<std::string> arguments_;
  std::string title_;
  std::string company_;
  int exitCode_ = 0;
};

// The running program's full path, and its file name without folder and extension.
std::string ModulePath();
std::string ModuleBaseName();
// A string resource of the program; empty when it has none of that id.
std::string LoadResourceString(UINT id);

// Through the application object; 0 when there is none.
int ShowMessage(const std::string& text, UINT type);
// The system's own text for an error code (GetLastError), without its closing line break;
// the code in decimal when the system has no text for it.
std::string SystemErrorText(DWORD error);
std::intptr_t ShellOpen(const std::string& target);

}  // namespace wnd
