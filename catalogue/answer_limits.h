#pragma once
// What one catalogue answer may make the program hold, in one place. A real answer page holds
// ten records and weighs tens of kilobytes, and the largest box sets list a few hundred tracks.
// The bounds sit far above anything real, so no true answer meets them; they only keep a broken
// or hostile answer (or a tampered cache file) from freezing the window or taking the memory.
#include <cstdint>

namespace answer_limits {

// An answer file larger than this is not read at all (real pages: 10-100 KB).
inline constexpr std::uint64_t kMaxAnswerBytes = 4u << 20;
// Records of one page beyond this are dropped (real pages: 10).
inline constexpr int kMaxRecordsPerPage = 1000;
// Tracks of one album beyond this are dropped (real box sets: a few hundred).
inline constexpr int kMaxTracksPerAlbum = 5000;
// The pages a search reads, downloaded or from the cache, whatever total page 1 claims.
inline constexpr int kMaxPagesPerSearch = 9;

}  // namespace answer_limits
