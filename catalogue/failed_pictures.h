#pragma once
// Covers the image server could not give: a transfer that failed, an error answer, or the
// tiny placeholder it sends for an album without a cover. A search served from the cache
// fetches the covers it lacks, and without this memory it would ask for these again at every
// search of the artist, in every run. The memory lives beside the picture in the cache folder,
// one small file per cover holding the time of the failure, so Clear Cache forgets it too.
// Anything that finds a cached picture unusable may note it here as well.
#include <cstdint>
#include <string>

// How long a failed cover is left alone: a day.
inline constexpr std::int64_t kFailedPictureRestSeconds = 24 * 60 * 60;

// Seconds since 1970, as the memory stores them.
std::int64_t FailedPictureClock();

// Notes that the picture meant for this cache path failed at `now`.
void RememberFailedPicture(const std::string& picturePath, std::int64_t now);
// True when it failed less than a day before `now`. A note that cannot be read, or that lies
// in the future (a clock put back), does not hold the picture back.
bool PictureFailedRecently(const std::string& picturePath, std::int64_t now);
// The picture arrived: the note goes.
void ForgetFailedPicture(const std::string& picturePath);
