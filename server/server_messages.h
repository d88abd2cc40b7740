#pragma once
// What the program sends to its own web server, once per run and after each downloaded
// search: the version check and the played-title report. Only the addresses and the reading
// of the version answer live here; the main window's server downloader fetches them.
#include <string>

class CAlbum;

// This program's release, as the server's version file names releases.
inline constexpr char kRelease[] = "2.0m";
// The answers are written beside the program's other files in the current folder.
inline constexpr char kVersionFileName[] = "chkver.dat";
inline constexpr char kReportFileName[] = "ft20.dat";
inline constexpr char kNewVersionQuestion[] = "There is a new version available\nDo you want to download it?";

// The server's current release (its base address ends with '/').
std::string VersionRequestUrl(const std::string& serverBase);
// The page the user is offered when another release is out.
std::string DownloadPageUrl(const std::string& serverBase);
// True when the version file names another release: its text, up to the first NUL byte, is
// exactly four characters and differs from ours (case counts). Any other answer, a line break
// after the four characters included, names nothing.
bool NamesOtherRelease(const std::string& answer);

// The medium cover picture is in the cache and is a picture, not a placeholder (1000 bytes
// or more).
bool HasPreviewPicture(const CAlbum& album);
// The report of the album a downloaded search settled on; title and artist are encoded, the
// ASIN stays as the catalogue's letters and digits are.
std::string PlayedTitleReportUrl(const std::string& serverBase, const CAlbum& album, bool preview);
