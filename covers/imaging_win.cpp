#include "covers/imaging_win.h"

#include <objidl.h>
// After objidl.h: GDI+ needs its property types, which WIN32_LEAN_AND_MEAN leaves out.
#include <gdiplus.h>

#include <mutex>

#include "base/text.h"

namespace imaging {

namespace {
// Pictures are loaded on the window thread and from download completions on worker threads.
std::mutex sessionLock;
std::weak_ptr<Session> running;
}  // namespace

std::shared_ptr<Session> Session::Acquire() {
  const std::lock_guard<std::mutex> hold(sessionLock);
  if (std::shared_ptr<Session> session = running.lock()) return session;
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return nullptr;
  std::shared_ptr<Session> session(new Session(token));
  running = session;
  return session;
}

bool Session::Running() {
  const std::lock_guard<std::mutex> hold(sessionLock);
  return !running.expired();
}

Session::~Session() { Gdiplus::GdiplusShutdown(token_); }

HBITMAP Session::DecodeFile(const std::string& path, COLORREF background) const {
  const std::u16string wide = text::WideFromAnsi(path);
  Gdiplus::GpBitmap* image = nullptr;
  // Every status but Ok is a failure: GDI+ under Wine reports missing and garbage files alike.
  if (Gdiplus::DllExports::GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR*>(wide.c_str()), &image) !=
      Gdiplus::Ok) {
    return nullptr;
  }
  HBITMAP bitmap = nullptr;
  const Gdiplus::ARGB argb = 0xFF000000u | (static_cast<Gdiplus::ARGB>(GetRValue(background)) << 16) |
                             (static_cast<Gdiplus::ARGB>(GetGValue(background)) << 8) | GetBValue(background);
  if (Gdiplus::DllExports::GdipCreateHBITMAPFromBitmap(image, &bitmap, argb) != Gdiplus::Ok) bitmap = nullptr;
  Gdiplus::DllExports::GdipDisposeImage(image);
  return bitmap;
}

}  // namespace imaging
