// The picture view on real picture files the test writes, drawn on the screen of the test's
// Wine session.
#include "covers/pic_view_win.h"

#include <windows.h>

// GDI+ needs the OLE types that WIN32_LEAN_AND_MEAN leaves out.
#include <objidl.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/text.h"
#include "covers/imaging_win.h"
#include "tests/support/test_support.h"

namespace {

using Pixel = std::function<COLORREF(int x, int y)>;

// GDI+ encoders.
constexpr CLSID kPng = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
constexpr CLSID kJpeg = {0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

// The colours every test picture is drawn in; MakeGif puts them at palette indices 0 to 3 in this
// order, and any other colour ends up as index 3 there.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// Writes a picture of that size in the encoder's format.
bool SavePicture(const std::string& path, int width, int height, const Pixel& pixel, const CLSID& encoder) {
  using namespace Gdiplus;
  GdiplusStartupInput input;
  ULONG_PTR token = 0;
  // Each call starts and shuts down its own GDI+ session; if startup fails, nothing is written and
  // the call reports false.
  if (GdiplusStartup(&token, &input, nullptr) != Ok) return false;
  bool saved = false;
  GpBitmap* bitmap = nullptr;
  // A null scan buffer with stride 0 lets GDI+ allocate the pixels itself; if creation fails,
  // saved stays false.
  if (DllExports::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat24bppRGB, nullptr, &bitmap) == Ok) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const COLORREF c = pixel(x, y);
        // COLORREF keeps red in its low byte while GDI+ wants 0xAARRGGBB, so the channels are
        // moved and alpha made opaque: kRed, 0x000000FF, becomes 0xFFFF0000.
        DllExports::GdipBitmapSetPixel(bitmap, x, y, 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
      }
    }
    // GDI+ takes a UTF-16 path, so the narrow path is widened first; the cast relies on WCHAR
    // being 16 bits on Windows.
    const std::u16string wide = text::WideFromAnsi(path);
    saved = DllExports::GdipSaveImageToFile(bitmap, reinterpret_cast<const WCHAR*>(wide.c_str()), &encoder, nullptr) == Ok;
    DllExports::GdipDisposeImage(bitmap);
  }
  GdiplusShutdown(token);
  return saved;
}

// A GIF of red, green and blue pixels. Wine's GIF encoder writes files its own decoder refuses,
// so the test writes its own: with 7-bit colour indices every LZW code is one byte, and a clear
// code every 100 pixels keeps the table from ever widening the codes.
std::string MakeGif(int width, int height, const Pixel& pixel) {
  // Two bytes, low first, as GIF stores widths and heights; 33 gives 0x21 then 0x00.
  const auto le16 = [](int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
  std::string gif = "GIF89a" + le16(width) + le16(height) + std::string("\xF6\x00\x00", 3);
  // 128 entries of three bytes to match 7-bit indices; only the first four are filled, the rest
  // stay black.
  std::string palette(128 * 3, '\0');
  const COLORREF colours[] = {kRed, kGreen, kBlue, kYellow};
  for (int i = 0; i < 4; ++i) {
    palette[i * 3] = static_cast<char>(GetRValue(colours[i]));
    palette[i * 3 + 1] = static_cast<char>(GetGValue(colours[i]));
    palette[i * 3 + 2] = static_cast<char>(GetBValue(colours[i]));
  }
  gif += palette;
  // The image descriptor places the picture at (0, 0) at full size; the trailing 7 is the LZW code
  // size the 7-bit indices need.
  gif += "\x2C" + le16(0) + le16(0) + le16(width) + le16(height) + std::string(1, '\0') + "\x07";
  // With code size 7 the clear code is 2^7 = 128 and the end code the next, 129, both above every
  // colour index used.
  constexpr char kClear = static_cast<char>(128), kEnd = static_cast<char>(129);
  std::string codes;
  for (int i = 0; i < width * height; ++i) {
    // Pixel 0 also gets one, so the data opens with a clear code; 33 x 17 = 561 pixels get six.
    if (i % 100 == 0) codes += kClear;
    // Pixels run row by row: index i is column i % width of row i / width.
    const COLORREF c = pixel(i % width, i / width);
    codes += static_cast<char>(c == kRed ? 0 : c == kGreen ? 1 : c == kBlue ? 2 : 3);
  }
  codes += kEnd;
  // Image data goes out in sub-blocks of at most 255 bytes, each led by its length; 568 codes (561
  // pixels, 6 clears, 1 end) make blocks of 255, 255 and 58.
  for (size_t at = 0; at < codes.size(); at += 255) {
    const std::string block = codes.substr(at, 255);
    gif += static_cast<char>(block.size());
    gif += block;
  }
  // A zero-length block closes the image data, then the trailer byte ends the file.
  return gif + std::string(1, '\0') + "\x3B";
}

// Red first column, blue last, green between: where the edges of a picture land shows.
Pixel Edges(int width) {
  // For width 1 the single column is red, since x == 0 is tested first.
  return [width](int x, int) { return x == 0 ? kRed : x == width - 1 ? kBlue : kGreen; };
}

// Returns {0, 0} when GetObjectA does not fill a whole BITMAP, as for a deleted handle, so a size
// check fails rather than reading garbage.
SIZE SizeOf(HBITMAP bitmap) {
  BITMAP info{};
  if (GetObjectA(bitmap, sizeof info, &info) != sizeof info) return {0, 0};
  return {info.bmWidth, info.bmHeight};
}

class PicViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Shown reads pixels off the screen itself, so the parent is a visible, topmost popup whose
    // content is what the screen shows there.
    parent_ = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 20, 20, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
  }
  void TearDown() override {
    // The view goes first, while the control it is attached to still exists; destroying the parent
    // then destroys every control MakeView made on it.
    view_.reset();
    DestroyWindow(parent_);
  }

  // A fresh view of that size on the test window.
  CPicView& MakeView(int width, int height) {
    // The previous view is destroyed before the next is built, so at most one view exists at a
    // time.
    view_.reset();
    view_ = std::make_unique<CPicView>();
    // A plain black-rectangle static at (10, 10) of the parent, sized as asked; Shown's
    // coordinates are relative to its client area.
    const HWND control = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 10, 10, width, height,
                                         parent_, nullptr, nullptr, nullptr);
    EXPECT_TRUE(view_->Attach(control));
    return *view_;
  }

  // What the screen shows at (x, y) of the view.
  COLORREF Shown(int x, int y) const {
    POINT at{x, y};
    ClientToScreen(view_->hwnd(), &at);
    // Drawing that GDI still holds in its batch reaches the screen before the pixel is read.
    GdiFlush();
    const HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return colour;
  }

  std::string Picture(const std::string& name, int width, int height, const Pixel& pixel, const CLSID& encoder) {
    // The path is returned even when writing failed, after the failure is reported.
    const std::string path = folder_.File(name);
    EXPECT_TRUE(SavePicture(path, width, height, pixel, encoder)) << name;
    return path;
  }

  testing_support::TempDir folder_;
  HWND parent_ = nullptr;
  std::unique_ptr<CPicView> view_;
};

TEST_F(PicViewTest, ImagingRunsFromTheFirstDecodeUntilTheLastViewGoes) {
  const std::string png = Picture("a.png", 20, 10, Edges(20), kPng);
  CPicView& view = MakeView(141, 130);
  // ALIEN_SMALL names a placeholder rather than a file, so it loads with no decoding.
  ASSERT_TRUE(view.LoadPicture("ALIEN_SMALL"));
  EXPECT_FALSE(imaging::Session::Running()) << "the placeholder needs no decoding";
  ASSERT_TRUE(view.LoadPicture(png));
  EXPECT_TRUE(imaging::Session::Running());
  // Destroying the only view ends the session the PNG decode started.
  view_.reset();
  EXPECT_FALSE(imaging::Session::Running());
}

TEST_F(PicViewTest, DecodesByContentWhateverTheName) {
  CPicView& view = MakeView(141, 130);
  struct Case {
    const char* name;
    std::string path;
    SIZE size;
  } cases[] = {
      {"JPEG named .cv", Picture("B0CV010001.cv", 60, 40, Edges(60), kJpeg), {60, 40}},
      {"PNG", Picture("cover.png", 130, 130, Edges(130), kPng), {130, 130}},
      {"GIF", folder_.File("cover.gif"), {33, 17}},
      {"PNG named .jpg", Picture("cover.jpg", 12, 34, Edges(12), kPng), {12, 34}},
  };
  // The GIF case holds only a path until here; the file is written after the cases are built and
  // before the loop loads them.
  testing_support::WriteFileBytes(folder_.File("cover.gif"), MakeGif(33, 17, Edges(33)));
  const std::string placeholderSized = folder_.File("placeholder.cv");
  // The length 43 is passed explicitly because the bytes contain zeros, which would cut short a
  // string built from the literal alone.
  testing_support::WriteFileBytes(placeholderSized,
                                  std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF\x21\xF9\x04\x01"
                                              "\x00\x00\x00\x00\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B",
                                              43));
  // Each file replaces the last in the same view, and its bitmap must have the size it was written
  // at, whatever its extension says.
  for (const Case& c : cases) {
    EXPECT_TRUE(view.LoadPicture(c.path)) << c.name;
    const SIZE size = SizeOf(view.GetPicture());
    EXPECT_EQ(size.cx, c.size.cx) << c.name;
    EXPECT_EQ(size.cy, c.size.cy) << c.name;
  }
  ASSERT_TRUE(view.LoadPicture(placeholderSized)) << "a one-pixel GIF is a picture like any other";
  EXPECT_EQ(SizeOf(view.GetPicture()).cx, 1);
}

TEST_F(PicViewTest, ANameThatOpensNothingShowsThePlaceholder) {
  CPicView& view = MakeView(141, 130);
  // Both placeholder names, an empty name and a missing path all succeed and show the same 140 x
  // 130 placeholder, one column narrower than the view.
  for (const char* name : {"ALIEN_SMALL", "ALIEN_BIG", "", "missing\\cover.cv"}) {
    ASSERT_TRUE(view.LoadPicture(name)) << name;
    const SIZE size = SizeOf(view.GetPicture());
    EXPECT_EQ(size.cx, 140) << name;
    EXPECT_EQ(size.cy, 130) << name;
  }
}

// What opens but is no picture, is larger than any cover, or does not decode shows the
// placeholder, and LoadPicture says so for its owner to forget the file. The 4097-pixel PNG
// decodes well (its 4096-pixel twin shows): only its header keeps it out.
TEST_F(PicViewTest, WhatIsNoPictureLargerThanACoverOrDoesNotDecodeShowsThePlaceholder) {
  const std::string wide = Picture("wide.png", 4097, 2, Edges(4097), kPng);
  const std::string bound = Picture("bound.png", 4096, 2, Edges(4096), kPng);
  const std::string cut = folder_.File("cut.cv");
  // The first 40 bytes of a whole PNG make a file that opens but breaks off.
  const std::string png = testing_support::ReadFileBytes(Picture("whole.png", 20, 10, Edges(20), kPng));
  testing_support::WriteFileBytes(cut, png.substr(0, 40));
  const std::string garbage = folder_.File("notes.cv");
  testing_support::WriteFileBytes(garbage, "<html>not a picture</html>");
  const std::string empty = folder_.File("empty.cv");
  testing_support::WriteFileBytes(empty, "");
  CPicView& view = MakeView(141, 130);

  // 4096 wide is still accepted, so only the one extra pixel rejects wide.png.
  ASSERT_TRUE(view.LoadPicture(bound));
  EXPECT_EQ(SizeOf(view.GetPicture()).cx, 4096);
  EXPECT_TRUE(view.Decodes(bound));
  for (const std::string& path : {wide, cut, garbage, empty}) {
    // Each round starts from a decoded picture, so there is a real bitmap for the failed load to
    // release.
    ASSERT_TRUE(view.LoadPicture(bound)) << path;
    const HBITMAP old = view.GetPicture();
    // false tells the owner to forget the file, while the view still shows the placeholder.
    EXPECT_FALSE(view.LoadPicture(path)) << path;
    const SIZE size = SizeOf(view.GetPicture());
    EXPECT_EQ(size.cx, 140) << path;
    EXPECT_EQ(size.cy, 130) << path;
    // GetObjectType returns 0 for a handle that no longer names a GDI object.
    EXPECT_EQ(GetObjectType(old), 0u) << "the old bitmap was released: " << path;
    EXPECT_FALSE(view.Decodes(path)) << path;
  }
}

TEST_F(PicViewTest, LoadingReleasesTheOldBitmapFirst) {
  const std::string png = Picture("a.png", 20, 10, Edges(20), kPng);
  CPicView& view = MakeView(141, 130);
  ASSERT_TRUE(view.LoadPicture(png));
  const HBITMAP old = view.GetPicture();
  // Going from a decoded picture to a placeholder also releases the decoded bitmap.
  ASSERT_TRUE(view.LoadPicture("ALIEN_BIG"));
  EXPECT_EQ(GetObjectType(old), 0u);
  EXPECT_NE(view.GetPicture(), old);
}

TEST_F(PicViewTest, DrawsOneToOneCentredCuttingEvenly) {
  const std::string exact = Picture("exact.png", 140, 130, Edges(140), kPng);
  // 10 pixels wider than a 140-pixel view: yellow marks the columns that should meet its edges.
  const std::string wider = Picture("wider.png", 150, 130, [](int x, int) {
    // Columns 0-4 red, 5 yellow, 6-143 green, 144 yellow, 145-149 blue.
    return x < 5 ? kRed : x >= 145 ? kBlue : x == 5 || x == 144 ? kYellow : kGreen;
  }, kPng);
  // The column the picture leaves uncovered is expected in the button-face system colour.
  const COLORREF background = GetSysColor(COLOR_BTNFACE);
  struct Case {
    const char* name;
    int viewWidth;
    std::string path;
    std::vector<std::pair<int, COLORREF>> columns;
  } cases[] = {
      {"same size", 140, exact, {{0, kRed}, {70, kGreen}, {139, kBlue}}},
      {"141 wide: the spare column on the right", 141, exact, {{0, kRed}, {139, kBlue}, {140, background}}},
      {"139 wide: the rightmost column lost", 139, exact, {{0, kRed}, {138, kGreen}}},
      {"10 wider: 5 lost on each side", 140, wider, {{0, kYellow}, {139, kYellow}}},
  };
  // Each case gets a fresh view of its width: one spare column goes to the right, one surplus
  // column is cut from the right, and wider.png's yellow columns 5 and 144 meet view columns 0 and
  // 139, so 5 are cut each side.
  for (const Case& c : cases) {
    CPicView& view = MakeView(c.viewWidth, 130);
    ASSERT_TRUE(view.LoadPicture(c.path)) << c.name;
    for (const auto& [x, colour] : c.columns) {
      // Colours are compared exactly, which the lossless PNG pixels allow; row 65 is the middle of
      // the 130-pixel height.
      EXPECT_EQ(Shown(x, 65), colour) << c.name << " at x = " << x;
    }
  }
}

}  // namespace
