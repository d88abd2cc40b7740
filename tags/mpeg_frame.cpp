/*
 * Computes an MPEG audio frame's byte length from its four-byte header, and checks that several
 * frames follow one another. MpegFramesAt steps from frame to frame by the lengths MpegFrameLength
 * gives, comparing each header with the first.
 */
#include "tags/mpeg_frame.h"

std::size_t MpegFrameLength(const unsigned char* p, std::size_t available) {
  if (available < 4 || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return 0;
  const int version = p[1] >> 3 & 3, layer = p[1] >> 1 & 3, bitrateIndex = p[2] >> 4, rateIndex = p[2] >> 2 & 3;
  // Version 1, layer 0, bitrate index 0 or 15 and sampling-rate index 3 give no length.
  if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
  static const int kBitrates[5][15] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer I
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer II
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer III
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2/2.5 layer I
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};         // MPEG-2/2.5 layer II, III
  static const long kRates[3] = {44100, 48000, 32000};
  const bool mpeg1 = version == 3;
  // For MPEG-1, layer bits 3, 2 and 1 (layers I, II, III) pick rows 0, 1 and 2.
  const int table = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
  const long bitrate = kBitrates[table][bitrateIndex] * 1000L;
  // Version 2 halves the rate and version 0 quarters it: 44100 becomes 22050 or 11025.
  const long rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  const int padding = p[2] >> 1 & 1;
  if (layer == 3) return static_cast<std::size_t>((12 * bitrate / rate + padding) * 4);
  // MPEG-1 layer III, 128 kbit/s, 44100 Hz: 144 * 128000 / 44100 = 417, plus padding.
  return static_cast<std::size_t>((layer == 1 && !mpeg1 ? 72 : 144) * bitrate / rate + padding);
}

bool MpegFramesAt(const unsigned char* p, std::size_t available, int frames) {
  std::size_t at = 0;
  for (int i = 0; i < frames; ++i) {
    const std::size_t length = MpegFrameLength(p + at, available - at);
    // Version and layer (second byte), sampling rate (third byte) as the first frame's.
    if (length == 0 || (i > 0 && ((p[at + 1] ^ p[1]) & 0x1E) != 0) || (i > 0 && ((p[at + 2] ^ p[2]) & 0x0C) != 0)) {
      return false;
    }
    at += length;
    // Only the last frame may run past the available bytes.
    if (i + 1 < frames && at >= available) return false;
  }
  return true;
}
