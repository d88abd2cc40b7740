#pragma once
// MPEG audio frame headers, enough to tell where the audio of an MP3 file starts.
#include <cstddef>

// The longest MPEG audio frame the header can describe (layer II at 160 kbit/s and 8 kHz, padded).
inline constexpr std::size_t kMaxMpegFrameLength = 2881;

// The length of the MPEG audio frame whose header starts at p (available bytes from there);
// 0 when there is no valid header.
std::size_t MpegFrameLength(const unsigned char* p, std::size_t available);

// Whether p starts `frames` valid MPEG audio frames one behind the other, of one version,
// layer and sampling rate: unlike one header, that does not happen by chance in tag data.
bool MpegFramesAt(const unsigned char* p, std::size_t available, int frames);
