#include "tests/app/screen_pixels.h"

#include "base/text.h"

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
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}
