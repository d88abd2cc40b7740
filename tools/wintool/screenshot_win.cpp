#include "tools/wintool/screenshot_win.h"

// GDI+ needs the OLE types that WIN32_LEAN_AND_MEAN leaves out.
#include <objidl.h>

#include <gdiplus.h>

#include <vector>

#include "base/text.h"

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
