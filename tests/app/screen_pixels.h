#pragma once
// What a picture view shows on the screen, against the picture it should show.
#include <windows.h>

// GDI+ needs the OLE types that WIN32_LEAN_AND_MEAN leaves out.
#include <objidl.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <string>

// The colour of a picture file's pixel, as GDI+ decodes it.
class DecodedPicture {
 public:
  explicit DecodedPicture(const std::string& path);
  ~DecodedPicture();
  DecodedPicture(const DecodedPicture&) = delete;
  DecodedPicture& operator=(const DecodedPicture&) = delete;
  bool ok() const { return bitmap_ != nullptr; }
  COLORREF At(int x, int y) const;

 private:
  ULONG_PTR token_ = 0;
  Gdiplus::GpBitmap* bitmap_ = nullptr;
};

// Screen pixels of the box against the picture's own, at points spread over the part of the
// picture the box shows (1:1, centred).
template <class PictureAt>
void ExpectBoxShows(HWND box, int width, int height, PictureAt pictureAt, const char* what) {
  RECT area;
  GetClientRect(box, &area);
  const int x0 = (area.right - width) / 2, y0 = (area.bottom - height) / 2;
  const HDC screen = GetDC(nullptr);
  int compared = 0;
  for (int fy = 1; fy < 16; fy += 2) {
    for (int fx = 1; fx < 16; fx += 2) {
      POINT at{area.right * fx / 16, area.bottom * fy / 16};
      const int px = at.x - x0, py = at.y - y0;
      if (px < 0 || py < 0 || px >= width || py >= height) continue;
      ClientToScreen(box, &at);
      EXPECT_EQ(GetPixel(screen, at.x, at.y), pictureAt(px, py)) << what << " at " << px << "," << py;
      ++compared;
    }
  }
  ReleaseDC(nullptr, screen);
  EXPECT_GE(compared, 12) << what;
}

// The program's own placeholder picture, for a box that has no cover to show.
void ExpectBoxShowsPlaceholder(HWND box);
