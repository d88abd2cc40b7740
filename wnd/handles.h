#pragma once
// Owners of GDI and USER handles: each releases its handle when it goes away or is given
// another one. Handles the system shares (LoadIcon, LR_SHARED) must not be put in them.
#include <windows.h>

namespace wnd {

template <class Handle, auto Release>
class Owned {
 public:
  Owned() = default;
  explicit Owned(Handle handle) : handle_(handle) {}
  ~Owned() { reset(); }
  Owned(Owned&& other) noexcept : handle_(other.release()) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  Handle release() {
    Handle handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  void reset(Handle handle = nullptr) {
    if (handle_) Release(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = nullptr;
};

using Font = Owned<HFONT, &DeleteObject>;
using Brush = Owned<HBRUSH, &DeleteObject>;
using Bitmap = Owned<HBITMAP, &DeleteObject>;
using Icon = Owned<HICON, &DestroyIcon>;
using Menu = Owned<HMENU, &DestroyMenu>;
using Region = Owned<HRGN, &DeleteObject>;

// A font of that face and height in pixels, every other attribute at its default.
inline Font MakeFont(const char* face, int height) {
  return Font(CreateFontA(height, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, face));
}

}  // namespace wnd
