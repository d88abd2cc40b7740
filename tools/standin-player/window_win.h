#pragma once
// A top-level window of the stand-in player, bound to its object from its first message
// until WM_NCDESTROY.
#include <windows.h>

#include <cstdint>
#include <string_view>

namespace standin {

class ToolWindow {
 public:
  ToolWindow() = default;
  ToolWindow(const ToolWindow&) = delete;
  ToolWindow& operator=(const ToolWindow&) = delete;
  virtual ~ToolWindow();

  // Null before creation and once the window is gone.
  HWND hwnd() const { return hwnd_; }

 protected:
  // Registers the class on first use; false when the window could not be made.
  bool CreateTopLevel(const char* className, const char* caption, DWORD style, RECT bounds, HWND owner);
  // Messages not handled go to DefWindowProc.
  virtual LRESULT OnMessage(UINT message, WPARAM wp, LPARAM lp);

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) noexcept;
  HWND hwnd_ = nullptr;
};

// The kind and bytes a WM_COPYDATA message carries; false when it carries no descriptor.
bool ReadCopyData(LPARAM lp, std::uintptr_t& kind, std::string_view& data);

// Milliseconds of the clock the player runs on.
inline std::int64_t Now() { return static_cast<std::int64_t>(GetTickCount64()); }

}  // namespace standin
