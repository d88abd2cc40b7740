/*
 * Groups MusicBrainz releases by release group, picks one edition per group through a tuple sort
 * key, turns it into an Album, and orders the albums by kind, first-release date, title and
 * release MBID. MakeAsin gives each album a ten-character identifier, either the release's own or
 * one derived from its MBID. IsMbid screens releases before grouping, which also guarantees that
 * MakeAsin finds sixteen hex digits to read.
 */
#include "albums.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <tuple>

#include "catalogue/answer_limits.h"

namespace gateway {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Lower ranks win in EditionKey: Official 0, no status 1, Promotion 2, anything else 3.
int StatusRank(const std::string& status) {
  if (status == "Official") return 0;
  if (status.empty()) return 1;
  if (status == "Promotion") return 2;
  return 3;  // Bootleg, Pseudo-Release
}

// A case-insensitive substring match: any disambiguation containing one of these words, such as
// "edition" on its own, marks the release as a reissue.
bool IsReissue(const std::string& disambiguation) {
  const std::string text = Lower(disambiguation);
  for (const char* word : {"remaster", "reissue", "re-issue", "re-release", "anniversary", "deluxe", "expanded",
                           "edition", "bonus", "compilation"}) {
    if (text.find(word) != std::string::npos) return true;
  }
  return false;
}

// "1973" sorts after "1973-03-24": a full date names the first edition of its year better.
std::string DateKey(const std::string& date) {
  // No date sorts last. "1973" becomes "1973-99-99" and "1973-03" becomes "1973-03-99", so each
  // sorts after every full date of that year or month.
  if (date.empty()) return "9999-99-99";
  std::string key = date.substr(0, 10);
  if (key.size() < 7) key += "-99";
  if (key.size() < 10) key += "-99";
  return key;
}

// The tuple is compared left to right. Because false sorts before true, a non-reissue wins, and
// !frontCover puts releases with a cover first. The id breaks every remaining tie.
auto EditionKey(const MbRelease& r) {
  return std::make_tuple(StatusRank(r.status), IsReissue(r.disambiguation), DateKey(r.date), !r.frontCover, r.id);
}

// Any secondary type ranks 4, ahead of the primary-type check, so a live release whose primary
// type is Album still goes after singles.
int KindRank(const MbReleaseGroup& group) {
  if (!group.secondaryTypes.empty()) return 4;
  if (group.primaryType == "Album") return 0;
  if (group.primaryType == "EP") return 1;
  if (group.primaryType == "Single") return 2;
  return 3;
}

// Returns -1 for any non-hex character, which is how IsMbid rejects a character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Album AlbumOf(const MbRelease& r) {
  Album album;
  album.asin = MakeAsin(r.asin, r.id);
  album.releaseId = r.id;
  // A missing release title or date falls back to the release group's.
  album.title = r.title.empty() ? r.group.title : r.title;
  album.artist = r.artistCredit;
  album.date = r.date.empty() ? r.group.firstReleaseDate : r.date;
  album.label = r.label;
  if (!r.media.empty()) album.format = r.media.front().format;
  // The program reads no more tracks than this of one album; a page never promises more.
  for (const MbMedium& medium : r.media) {
    for (const MbTrack& track : medium.tracks) {
      // The limit counts tracks across all media together, not per medium, and later tracks are
      // skipped.
      if (album.tracks.size() < static_cast<size_t>(answer_limits::kMaxTracksPerAlbum)) album.tracks.push_back(track.title);
    }
  }
  album.genres = r.genres;
  album.rating = r.group.rating;
  album.annotation = r.annotation;
  album.frontCover = r.frontCover;
  return album;
}

}  // namespace

std::string MakeAsin(const std::string& ownAsin, const std::string& mbid) {
  // The character must be both alphanumeric and ASCII, so letters above 0x7F that isalnum may
  // accept under some locales are refused.
  const bool own = ownAsin.size() == 10 && std::all_of(ownAsin.begin(), ownAsin.end(), [](char c) {
                     return std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80;
                   });
  if (own) {
    std::string upper = ownAsin;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
  }
  if (!IsMbid(mbid)) return {};
  uint64_t bits = 0;
  // Takes the first sixteen hex digits and skips the dash after the eighth. Because IsMbid passed,
  // i stays inside the string.
  for (size_t i = 0, digits = 0; digits < 16; ++i) {
    if (mbid[i] == '-') continue;
    bits = (bits << 4) | static_cast<uint64_t>(HexDigit(mbid[i]));
    ++digits;
  }
  uint64_t modulus = 1;
  for (int i = 0; i < 9; ++i) modulus *= 36;
  // Reduces the 64 bits modulo 36^9 so that they fit nine base-36 digits. Two MBIDs whose prefixes
  // differ by a multiple of 36^9 get the same made ASIN.
  bits %= modulus;
  std::string made(10, '0');
  made[0] = 'M';
  // Writes positions 9 down to 1, with the least significant digit last. Example: bits 37 (1*36+1)
  // gives "M000000011".
  for (int i = 9; i >= 1; --i, bits /= 36) made[static_cast<size_t>(i)] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[bits % 36];
  return made;
}

bool IsMbid(const std::string& text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : HexDigit(text[i]) < 0) return false;
  }
  return true;
}

// Precondition: editions is non-empty, since the result of min_element is dereferenced. MakeAlbums
// only passes groups holding at least one release.
const MbRelease& ChooseEdition(const std::vector<const MbRelease*>& editions) {
  return **std::min_element(editions.begin(), editions.end(),
                            [](const MbRelease* a, const MbRelease* b) { return EditionKey(*a) < EditionKey(*b); });
}

std::vector<Album> MakeAlbums(const std::vector<MbRelease>& releases, const std::vector<MbReleaseGroup>& ratedGroups) {
  std::map<std::string, std::vector<const MbRelease*>> groups;
  for (const MbRelease& r : releases) {
    if (!IsMbid(r.id)) continue;  // nothing could name its cover or its page
    // A release without a group id is keyed by "release:" plus its id, so it forms an album of its
    // own and cannot merge with a real group.
    groups[r.group.id.empty() ? "release:" + r.id : r.group.id].push_back(&r);
  }
  std::map<std::string, MbRating> ratings;
  for (const MbReleaseGroup& g : ratedGroups) {
    // When a group id appears twice, the later rating replaces the earlier one.
    if (!g.id.empty()) ratings[g.id] = g.rating;
  }

  struct Listed {
    std::tuple<int, std::string, std::string, std::string> key;
    Album album;
  };
  std::vector<Listed> listed;
  for (const auto& [id, editions] : groups) {
    const MbRelease& chosen = ChooseEdition(editions);
    Album album = AlbumOf(chosen);
    if (const auto rated = ratings.find(chosen.group.id); rated != ratings.end() && !chosen.group.id.empty()) {
      album.rating = rated->second;
    }
    // Albums are ordered by the group's first release date, falling back to the chosen edition's
    // own date.
    const std::string first = chosen.group.firstReleaseDate.empty() ? chosen.date : chosen.group.firstReleaseDate;
    listed.push_back({{KindRank(chosen.group), DateKey(first), Lower(album.title), chosen.id}, std::move(album)});
  }
  // The key is kind rank, padded date, lower-cased title and then release id. The id is unique
  // among the listed releases, so the order never depends on input order.
  std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) { return a.key < b.key; });
  std::vector<Album> albums;
  for (Listed& l : listed) albums.push_back(std::move(l.album));
  return albums;
}

}  // namespace gateway
