#pragma once
// The Cover page's rules for files: which cached picture it shows, and the file Save copies
// the large picture to.
#include <cstdint>
#include <string>

inline constexpr char kCoverSaved[] = "Cover saved to ";
inline constexpr char kCannotSaveCover[] = "Can't save the cover. Try to change the cover folder in the preferences";

// A large picture of this many bytes or fewer is the image server's stand-in for a missing one.
inline constexpr std::uint64_t kLargePlaceholderBytes = 1000;

// The large picture when it opens and holds more than 1000 bytes, else the medium picture when
// it opens, else "" (the placeholder).
std::string ChooseCoverPicture(const std::string& largePath, const std::string& mediumPath);

// "<artist> - <title>.jpg", the texts as they are.
std::string CoverFileName(const std::string& artist, const std::string& title);

// Whether the file system takes the name as one file of the folder it is put in: no character a
// file name may not hold (control characters and / \ : * ? " < > |, so no "..\" and no drive)
// and no device name.
bool IsSavableCoverName(const std::string& name);

// Where Save copies the album's large picture: the folder as it is, "\" and the cover's file
// name; "" when that name is not savable, so nothing is written outside the folder.
std::string CoverSavePath(const std::string& folder, const std::string& artist, const std::string& title);
