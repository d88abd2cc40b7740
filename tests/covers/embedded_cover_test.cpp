// The cover as it goes into a tag, through the native picture work (libjpeg), checked by
// decoding the result with libjpeg directly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/picture_header.h"
#include "catalogue/album.h"
#include "catalogue/naming.h"
#include "covers/embedded_cover.h"
#include "covers/picture_codec.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/test_support.h"

namespace {

using jpegtest::JpegFacts;
using jpegtest::MakeJpeg;
using jpegtest::Pattern;
using jpegtest::ReadJpeg;
using jpegtest::UndecodableJpeg;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Each case gives a size, the longest side allowed and the size expected; the longer side becomes
// the bound and the other keeps the shape. For 1200x800 at 500 that is 800*500/1200 = 333.3,
// expected 333. For 4096x3 it is 3*500/4096 = 0.37, yet 1 is expected, so a side never shrinks to
// zero. Sizes already within the bound, like 300x120, stay as they are.
TEST(EmbeddedCover, FitWithinScalesTheLongerSideDownAndKeepsTheShape) {
  struct Case {
    PictureSize in;
    std::uint32_t maxSide;
    PictureSize out;
  } cases[] = {
      {{500, 500}, 500, {500, 500}}, {{300, 120}, 500, {300, 120}}, {{1000, 1000}, 500, {500, 500}},
      {{1200, 800}, 500, {500, 333}}, {{800, 1201}, 500, {333, 500}}, {{4096, 3}, 500, {500, 1}},
      {{2, 4000}, 500, {1, 500}},
  };
  for (const Case& c : cases) {
    const PictureSize out = FitWithin(c.in, c.maxSide);
    EXPECT_EQ(out.width, c.out.width) << c.in.width << "x" << c.in.height;
    EXPECT_EQ(out.height, c.out.height) << c.in.width << "x" << c.in.height;
  }
}

// The tall case scales 400x2000 by 500/2000 to 100x500, and 500x400 already meets the bound and
// keeps its size, while the progressive inputs must come out baseline.
TEST(EmbeddedCover, EveryCoverBecomesABaselineJpegWithinTheSideAndSizeBounds) {
  struct Case {
    const char* name;
    std::string bytes;
    std::uint32_t width, height;
  } cases[] = {
      {"large progressive", MakeJpeg(1200, 800, true), 500, 333},
      {"small baseline", MakeJpeg(300, 300, false), 300, 300},
      {"tall progressive", MakeJpeg(400, 2000, true), 100, 500},
      {"exactly the bound", MakeJpeg(500, 400, true), 500, 400},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.File("cover.cv");
    WriteFileBytes(path, c.bytes);
    const JpegFacts facts = ReadJpeg(EncodeEmbeddedCover(path));
    // ASSERT stops at a result that does not decode, since its width, height and colours would be
    // meaningless.
    ASSERT_TRUE(facts.decodes) << c.name;
    EXPECT_TRUE(facts.baseline) << c.name;
    EXPECT_EQ(facts.width, c.width) << c.name;
    EXPECT_EQ(facts.height, c.height) << c.name;
    // The bound is checked on a second encoding of the same file, not on the bytes read above.
    EXPECT_LE(EncodeEmbeddedCover(path).size(), kEmbeddedCoverMaxBytes) << c.name;
    // The picture is the same way up: the gradient still runs from dark at the top left.
    EXPECT_LT(facts.topLeftRed + 60, facts.bottomRightRed) << c.name;
  }
}

// Noise compresses worst: at the first quality it is above the bound, so the quality comes
// down until it fits, and the picture keeps its size.
TEST(EmbeddedCover, APictureTooLargeAtGoodQualityIsMadeToFitTheSizeBound) {
  // Noise comes as 500x500, already at the side bound, so only a lower quality, not a smaller
  // size, can make it fit.
  const std::string noise = MakeJpeg(500, 500, true, Pattern::kNoise);
  TempDir dir;
  const std::string path = dir.File("noise.cv");
  WriteFileBytes(path, noise);
  RgbPicture scaled;
  std::string atGoodQuality;
  // This rebuilds an encoding by hand at quality 90 and requires it to be over the bound; if noise
  // fitted already, the test would pass without the quality ever coming down.
  ASSERT_TRUE(picture_codec::DecodeScaled(noise, 500, 500, scaled));
  ASSERT_TRUE(picture_codec::EncodeBaselineJpeg(scaled, 90, atGoodQuality));
  ASSERT_GT(atGoodQuality.size(), kEmbeddedCoverMaxBytes);

  const std::string jpeg = EncodeEmbeddedCover(path);
  EXPECT_LE(jpeg.size(), kEmbeddedCoverMaxBytes);
  const JpegFacts facts = ReadJpeg(jpeg);
  ASSERT_TRUE(facts.decodes);
  EXPECT_TRUE(facts.baseline);
  // 500x500 in and 500x500 out shows the size bound was met without scaling the picture.
  EXPECT_EQ(facts.width, 500u);
  EXPECT_EQ(facts.height, 500u);
}

TEST(EmbeddedCover, TheLargePictureElseTheMediumOneNeverAPlaceholderOrAPictureThatDoesNotDecode) {
  const std::string large = MakeJpeg(800, 800, true), medium = MakeJpeg(160, 120, false);
  const std::string placeholder = MakeJpeg(8, 8, false);
  ASSERT_LE(placeholder.size(), 1000u);
  // The undecodable JPEG has a header that passes, so the "does not decode" cases can only be
  // refused by decoding it.
  ASSERT_TRUE(IsAcceptablePicture(ReadPictureHeader(UndecodableJpeg())));
  struct Case {
    const char* name;
    const char* large;   // nullptr: no file
    const char* medium;
    // Only the width is checked; the "both" case expects 500 because the 800-pixel large picture
    // is scaled down.
    std::uint32_t width;  // 0: no picture
  } cases[] = {
      {"both", "large", "medium", 500},
      {"large placeholder", "placeholder", "medium", 160},
      {"no large", nullptr, "medium", 160},
      {"large does not decode", "undecodable", "medium", 160},
      {"large forgotten (empty)", "empty", "medium", 160},
      {"placeholders only", "placeholder", "placeholder", 0},
      {"medium does not decode", nullptr, "undecodable", 0},
      {"none", nullptr, nullptr, 0},
  };
  TempDir dir;
  // The old file is removed first so nothing from the last case is left; a null kind then means no
  // file, and "empty" writes zero bytes.
  const auto write = [&](const char* kind, const std::string& name) {
    const std::string path = dir.File(name);
    std::filesystem::remove(path);
    if (!kind) return path;
    const std::string k = kind;
    WriteFileBytes(path, k == "large" ? large : k == "medium" ? medium : k == "placeholder" ? placeholder
                                                                   : k == "undecodable" ? UndecodableJpeg() : "");
    return path;
  };
  for (const Case& c : cases) {
    const std::string largePath = write(c.large, "a_B.cv"), mediumPath = write(c.medium, "a.cv");
    const std::string jpeg = EmbeddedCover(largePath, mediumPath);
    if (c.width == 0) {
      EXPECT_EQ(jpeg, "") << c.name;
      continue;
    }
    const JpegFacts facts = ReadJpeg(jpeg);
    EXPECT_TRUE(facts.decodes) << c.name;
    EXPECT_EQ(facts.width, c.width) << c.name;
  }
}

TEST(EmbeddedCover, AnAlbumsCoverComesFromItsCachedPictures) {
  TempDir dir;
  // The cache folder is global, so it is saved here and put back at the end; only EXPECTs come
  // between, so a failure still reaches the restore.
  const std::string before = CacheFolder();
  SetCacheFolder(dir.File("cache"));
  CAlbum album;
  album.SetArtistKey("band");
  album.SetAsin("B000TEST01");
  std::filesystem::create_directories(std::filesystem::path(album.GetLargePictureFileName()).parent_path());
  // No picture is cached yet, so the album has no cover.
  EXPECT_EQ(EmbeddedCoverOf(album), "");
  WriteFileBytes(album.GetPictureFileName(), MakeJpeg(160, 160, false));
  EXPECT_EQ(ReadJpeg(EmbeddedCoverOf(album)).width, 160u);
  WriteFileBytes(album.GetLargePictureFileName(), MakeJpeg(640, 640, false));
  // The 640-pixel large picture now wins over the medium one and is scaled down to the 500 bound.
  EXPECT_EQ(ReadJpeg(EmbeddedCoverOf(album)).width, 500u);
  SetCacheFolder(before);
}

}  // namespace
