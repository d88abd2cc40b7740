#pragma once
// The Cover page's rules for files: which cached picture it shows, and the file Save copies
// the large picture to.
#include <cstdint>
#include <functional>
#include <string>

inline constexpr char kCoverSaved[] = "Cover saved to ";
inline constexpr char kCannotSaveCover[] = "Can't save the cover. Try to change the cover folder in the preferences";

// A large picture of this many bytes or fewer is the image server's stand-in for a missing one.
inline constexpr std::uint64_t kLargePlaceholderBytes = 1000;

// Shows a file through `show`, which shows the placeholder and gives false when the file is no
// picture it shows, and shows the placeholder for "".
using ShowPicture = std::function<bool(const std::string& path)>;

// Shows the cover: the large picture when it opens and holds more than 1000 bytes; else, or
// when it does not show, the medium picture when it opens; else "" (the placeholder). A cover
// that does not show is forgotten (ForgetPicture), so it is not decoded again at every look.
// The path shown, "" for the placeholder.
std::string ShowCoverPicture(const std::string& largePath, const std::string& mediumPath, const ShowPicture& show);

// What Save writes: a copy of the large picture when it is one (more than 1000 bytes, a header
// that gives the size of a cover, and `decodes` says it decodes). The copy is written beside
// the target and takes its place only when whole, then read back. False with the target as it
// was when the picture is none or the copy failed.
bool SaveCoverPicture(const std::string& largePath, const std::string& target, const ShowPicture& decodes);

// Where a Save that replaces an existing file is recorded first, so that it can be taken back.
class ICoverSaveJournal {
 public:
  // False when the file could not be recorded: then it is not replaced.
  virtual bool BeforeReplace(const std::string& path) = 0;
  // After the Save, whether or not it went through.
  virtual void AfterReplace(const std::string& path) = 0;

 protected:
  ~ICoverSaveJournal() = default;
};

// "<artist> - <title>.jpg", the texts as they are.
std::string CoverFileName(const std::string& artist, const std::string& title);

// Whether the file system takes the name as one file of the folder it is put in: no character a
// file name may not hold (control characters and / \ : * ? " < > |, so no "..\" and no drive)
// and no device name.
bool IsSavableCoverName(const std::string& name);

// Where Save copies the album's large picture: the folder as it is, "\" and the cover's file
// name; "" when that name is not savable, so nothing is written outside the folder.
std::string CoverSavePath(const std::string& folder, const std::string& artist, const std::string& title);
