#pragma once
// Cover pictures in the cache that the program will not show: a picture whose header is refused
// or that does not decode is replaced by an empty file. The name stays taken, so no search
// fetches it again at once, and the empty file's age tells when it may be tried again.
#include <cstdint>
#include <string>

// A day: a cover the image server got wrong may have been mended by then.
inline constexpr std::int64_t kRefusedPictureSeconds = 24 * 60 * 60;

// Empties the cache file; one that is empty already keeps its age.
void ForgetPicture(const std::string& path);

// Whether a search fetches the cover at the path: none is there, or an empty one left by
// ForgetPicture at least a day ago.
bool IsPictureToFetch(const std::string& path);
