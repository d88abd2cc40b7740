#pragma once
// From an artist's releases to the albums the program lists: one album per release group, in
// the edition listeners mean, studio albums first.
#include <string>
#include <vector>

#include "catalogue/made_asin.h"
#include "musicbrainz.h"

namespace gateway {

struct Album {
  std::string asin;  // the release's own, or one made from its MBID (MakeAsin)
  std::string releaseId;
  std::string title;
  std::string artist;
  std::string date;  // ISO, as MusicBrainz gives it: "1973-03-24", "1973-03", "1973" or ""
  std::string label;
  std::string format;  // of the first medium: "CD", "12\" Vinyl"
  std::vector<std::string> tracks;
  std::vector<std::string> genres;
  MbRating rating;
  std::string annotation;
  bool frontCover = false;
};

// The release's ASIN when it is ten ASCII letters and digits (upper-cased); otherwise "M" and
// nine base-36 digits (0-9, A-Z) of the first 64 bits of the MBID (its first 16 hex digits)
// taken modulo 36^9 (IsMadeAsin tells them). "" when the MBID is not one.
std::string MakeAsin(const std::string& ownAsin, const std::string& mbid);
// Whether the text is an MBID: 32 hex digits in the groups 8-4-4-4-12.
bool IsMbid(const std::string& text);

// The edition of a release group users mean: official first; then one that is not a reissue,
// remaster, anniversary or deluxe edition (by its disambiguation); then the earliest date (a
// full date before a partial one of the same year, no date last); then one with a front
// cover; then the lowest MBID, so that the choice never changes between two runs.
const MbRelease& ChooseEdition(const std::vector<const MbRelease*>& editions);

// The albums of a set of releases (those without an MBID are left out): releases of one group are one album (a release without a
// group is an album of its own); studio albums, then EPs, then singles, then other kinds,
// then live albums, compilations and every other secondary kind; oldest first within each.
// Ratings given apart (a release-group browse) replace those in the releases.
std::vector<Album> MakeAlbums(const std::vector<MbRelease>& releases, const std::vector<MbReleaseGroup>& ratedGroups);

}  // namespace gateway
