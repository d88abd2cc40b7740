/*
 * Does the same decoding, scaling and encoding through GDI+ flat API calls. Each public function
 * holds an imaging session for its whole run. COM streams and GDI+ bitmaps are wrapped in
 * unique_ptr deleters, so every early return releases them. Pixels pass through a 24-bit bitmap
 * whose rows are locked and copied to or from RgbPicture. DecodeScaled lets GDI+ resample while it
 * draws the source into a new bitmap, and EncodeBaselineJpeg finds the JPEG encoder by MIME type
 * and saves into a memory stream whose bytes are then copied out.
 */
#include "covers/picture_codec.h"

#include <windows.h>
#include <objidl.h>
// After objidl.h: GDI+ needs its property types, which WIN32_LEAN_AND_MEAN leaves out.
#include <gdiplus.h>

#include <cstring>
#include <memory>
#include <vector>

#include "covers/imaging_win.h"

namespace picture_codec {

namespace {

using namespace Gdiplus::DllExports;

// The JPEG encoder's quality parameter, as GDI+ documents it.
constexpr GUID kEncoderQuality = {0x1d5be4b5, 0xfa4a, 0x452d, {0x9c, 0xdd, 0x5d, 0xb3, 0x51, 0x05, 0xe7, 0xeb}};

struct ReleaseStream {
  void operator()(IStream* stream) const { stream->Release(); }
};
using Stream = std::unique_ptr<IStream, ReleaseStream>;

struct DisposeImage {
  void operator()(Gdiplus::GpBitmap* image) const { GdipDisposeImage(image); }
};
using Bitmap = std::unique_ptr<Gdiplus::GpBitmap, DisposeImage>;

// Copies the bytes into a memory stream that frees its HGLOBAL when released (TRUE), then rewinds
// it, because a reader of an IStream starts at the current position.
Stream StreamOf(std::string_view bytes) {
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return nullptr;
  Stream owned(stream);
  ULONG written = 0;
  // A short write counts as failure; returning releases the owned stream.
  if (FAILED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written)) || written != bytes.size()) {
    return nullptr;
  }
  const LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  return owned;
}

Bitmap NewBitmap(std::uint32_t width, std::uint32_t height) {
  Gdiplus::GpBitmap* bitmap = nullptr;
  // A stride of 0 and a null pixel pointer let GDI+ allocate the pixel memory itself.
  if (GdipCreateBitmapFromScan0(static_cast<INT>(width), static_cast<INT>(height), 0, PixelFormat24bppRGB, nullptr,
                                &bitmap) != Gdiplus::Ok) {
    return nullptr;
  }
  return Bitmap(bitmap);
}

// Copies between the bitmap's rows (blue, green, red) and the picture's (red, green, blue).
bool CopyPixels(Gdiplus::GpBitmap* bitmap, RgbPicture& picture, bool intoBitmap) {
  const Gdiplus::GpRect all(0, 0, static_cast<INT>(picture.width), static_cast<INT>(picture.height));
  Gdiplus::BitmapData data{};
  const UINT mode = intoBitmap ? Gdiplus::ImageLockModeWrite : Gdiplus::ImageLockModeRead;
  if (GdipBitmapLockBits(bitmap, &all, mode, PixelFormat24bppRGB, &data) != Gdiplus::Ok) return false;
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    // GDI+ pads rows, so a row can be wider than width*3 and each one starts at Scan0 plus y times
    // Stride. Example: a width of 499 needs 1497 bytes per row, padded to a stride of 1500.
    auto* row = static_cast<unsigned char*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride;
    unsigned char* rgb = picture.rgb.data() + std::size_t{y} * picture.width * 3;
    for (std::uint32_t x = 0; x < picture.width; ++x, row += 3, rgb += 3) {
      if (intoBitmap) {
        row[0] = rgb[2], row[1] = rgb[1], row[2] = rgb[0];
      } else {
        rgb[0] = row[2], rgb[1] = row[1], rgb[2] = row[0];
      }
    }
  }
  // In write mode, unlocking stores the copied pixels in the bitmap.
  return GdipBitmapUnlockBits(bitmap, &data) == Gdiplus::Ok;
}

bool JpegEncoder(CLSID& clsid) {
  UINT count = 0, size = 0;
  // size covers the codec array and the strings it points into, so the buffer is sized in bytes by
  // size and not by count.
  if (GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
  std::vector<unsigned char> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (GdipGetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    // A codec's MimeType can be null; the first JPEG encoder found is used.
    if (codecs[i].MimeType && std::wcscmp(codecs[i].MimeType, L"image/jpeg") == 0) {
      clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

}  // namespace

bool DecodeScaled(std::string_view bytes, std::uint32_t width, std::uint32_t height, RgbPicture& out) {
  // Declared first, the session is destroyed last, so GDI+ stays started while the stream and
  // bitmaps below are released.
  const std::shared_ptr<imaging::Session> session = imaging::Session::Acquire();
  const Stream stream = StreamOf(bytes);
  if (!session || !stream || width == 0 || height == 0) return false;
  Gdiplus::GpBitmap* decoded = nullptr;
  // Every status but Ok is a failure: GDI+ under Wine reports garbage in several ways.
  if (GdipCreateBitmapFromStream(stream.get(), &decoded) != Gdiplus::Ok) return false;
  // Owned from here on, so every later return disposes of the decoded bitmap.
  const Bitmap source(decoded);
  const Bitmap scaled = NewBitmap(width, height);
  if (!scaled) return false;
  Gdiplus::GpGraphics* graphics = nullptr;
  if (GdipGetImageGraphicsContext(scaled.get(), &graphics) != Gdiplus::Ok) return false;
  // Transparent parts of a PNG or GIF lie on white, as a page shows them.
  bool drawn = GdipGraphicsClear(graphics, 0xFFFFFFFF) == Gdiplus::Ok &&
               GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeHighQualityBicubic) == Gdiplus::Ok &&
               GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHighQuality) == Gdiplus::Ok &&
               GdipDrawImageRectI(graphics, source.get(), 0, 0, static_cast<INT>(width), static_cast<INT>(height)) ==
                   Gdiplus::Ok;
  // The graphics context is deleted whether or not drawing succeeded, and before CopyPixels reads
  // the bitmap.
  GdipDeleteGraphics(graphics);
  RgbPicture picture;
  picture.width = width;
  picture.height = height;
  picture.rgb.resize(std::size_t{width} * height * 3);
  if (!drawn || !CopyPixels(scaled.get(), picture, false)) return false;
  // out is replaced only on success; a failed call leaves it as it was.
  out = std::move(picture);
  return true;
}

bool EncodeBaselineJpeg(const RgbPicture& picture, int quality, std::string& jpeg) {
  const std::shared_ptr<imaging::Session> session = imaging::Session::Acquire();
  CLSID encoder{};
  const Bitmap bitmap = session ? NewBitmap(picture.width, picture.height) : nullptr;
  // CopyPixels takes a picture that is not const for both directions, so a copy is passed when
  // filling the bitmap.
  RgbPicture pixels = picture;
  if (!bitmap || !JpegEncoder(encoder) || !CopyPixels(bitmap.get(), pixels, true)) return false;
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return false;
  const Stream out(stream);
  // GDI+ reads the quality through a pointer to this ULONG, which stays valid until the save
  // returns.
  ULONG value = static_cast<ULONG>(quality);
  Gdiplus::EncoderParameters parameters{};
  parameters.Count = 1;
  parameters.Parameter[0].Guid = kEncoderQuality;
  parameters.Parameter[0].NumberOfValues = 1;
  parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
  parameters.Parameter[0].Value = &value;
  // GDI+ writes sequential JPEGs only.
  if (GdipSaveImageToStream(bitmap.get(), out.get(), &encoder, &parameters) != Gdiplus::Ok) return false;
  ULARGE_INTEGER end{};
  const LARGE_INTEGER none{};
  HGLOBAL global = nullptr;
  // Seeking by zero from the current position after the save gives the number of bytes written,
  // and that count is used, not the size of the memory block.
  if (FAILED(out->Seek(none, STREAM_SEEK_CUR, &end)) || FAILED(GetHGlobalFromStream(out.get(), &global))) return false;
  const void* bytes = GlobalLock(global);
  // If the lock fails, returning false still lets the stream free its memory.
  if (!bytes) return false;
  jpeg.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(end.QuadPart));
  GlobalUnlock(global);
  return true;
}

}  // namespace picture_codec
