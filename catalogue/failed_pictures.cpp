#include "catalogue/failed_pictures.h"

#include <chrono>
#include <cstdio>

#include "base/files.h"

namespace {

// "cache\b\B000002UAL.cv" is noted in "cache\b\B000002UAL_F.cv": the letter folder and the
// extension of every cache file, a name no page ("_<number>") or large cover ("_B") takes.
std::string NoteFileName(const std::string& picturePath) {
  const size_t dot = picturePath.rfind('.');
  const size_t name = picturePath.find_last_of("\\/");
  const bool hasExtension = dot != std::string::npos && (name == std::string::npos || dot > name);
  const std::string stem = hasExtension ? picturePath.substr(0, dot) : picturePath;
  return stem + "_F" + (hasExtension ? picturePath.substr(dot) : std::string());
}

// The longest note there is: a decimal number of seconds.
constexpr std::uint64_t kLongestNote = 32;

}  // namespace

std::int64_t FailedPictureClock() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A note cut short by a power cut reads as no note: the picture is asked for once more. So the
// note is written plainly, without the flush to the disk that every cover would pay for.
void RememberFailedPicture(const std::string& picturePath, std::int64_t now) {
  std::FILE* note = std::fopen(NoteFileName(picturePath).c_str(), "wb");
  if (!note) return;
  const std::string text = std::to_string(now);
  std::fwrite(text.data(), 1, text.size(), note);
  std::fclose(note);
}

bool PictureFailedRecently(const std::string& picturePath, std::int64_t now) {
  std::string note;
  if (!files::ReadWholeFile(NoteFileName(picturePath), note, kLongestNote) || note.empty()) return false;
  std::int64_t failedAt = 0;
  for (char c : note) {
    if (c < '0' || c > '9') return false;
    failedAt = failedAt * 10 + (c - '0');
  }
  return failedAt <= now && now - failedAt < kFailedPictureRestSeconds;
}

void ForgetFailedPicture(const std::string& picturePath) { std::remove(NoteFileName(picturePath).c_str()); }
