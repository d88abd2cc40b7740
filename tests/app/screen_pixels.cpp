/*
 * Decodes a picture file with GDI+ so tests can read its pixels, and checks a box on the screen
 * against the program's placeholder bitmap. Each DecodedPicture starts GDI+ in its constructor and
 * shuts it down in its destructor, so the session lasts as long as the bitmap.
 */
#include "tests/app/screen_pixels.h"

#include "base/text.h"
#include "res/resource.h"

DecodedPicture::DecodedPicture(const std::string& path) {
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&token_, &input, nullptr);
  const std::u16string wide = text::WideFromAnsi(path);
  Gdiplus::DllExports::GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR*>(wide.c_str()), &bitmap_);
}

DecodedPicture::~DecodedPicture() {
  if (bitmap_) Gdiplus::DllExports::GdipDisposeImage(bitmap_);
  Gdiplus::GdiplusShutdown(token_);
}

COLORREF DecodedPicture::At(int x, int y) const {
  Gdiplus::ARGB argb = 0;
  Gdiplus::DllExports::GdipBitmapGetPixel(bitmap_, x, y, &argb);
  // The alpha byte is dropped: 0xFF112233 becomes RGB(0x11, 0x22, 0x33).
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

void ExpectBoxShowsPlaceholder(HWND box) {
  const HBITMAP placeholder = static_cast<HBITMAP>(
      LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_NO_COVER), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(placeholder, nullptr);
  BITMAP size{};
  GetObjectA(placeholder, sizeof size, &size);
  const HDC memory = CreateCompatibleDC(nullptr);
  // The placeholder is selected into a memory DC so GetPixel can read it; the previous object goes
  // back before the DC and bitmap are deleted, because a bitmap still selected into a DC should
  // not be deleted.
  const HGDIOBJ previous = SelectObject(memory, placeholder);
  ExpectBoxShows(box, size.bmWidth, size.bmHeight, [&](int x, int y) { return GetPixel(memory, x, y); },
                 "placeholder");
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(placeholder);
}
