#pragma once
// What the gateway takes from MusicBrainz answers (web service 2, JSON or XML): releases with
// their release group, media and tracks; artists; release-group ratings. Every field of an
// answer may be missing or null: a missing text reads as "", a missing number as its default.
#include <string>
#include <string_view>
#include <vector>

namespace gateway {

struct MbTrack {
  std::string title;   // the track's own title, else its recording's
  std::string number;  // as printed: "1", "A1"
  long lengthMs = 0;   // 0: unknown
};

struct MbMedium {
  std::string format;
  // In order, the data tracks after the audio ones; the pregap (a hidden track before track
  // 1) is not listed, so that a track's place in the album's list is the number on the sleeve.
  std::vector<MbTrack> tracks;
  int dataTracks = 0;  // how many of the tracks are data tracks
  bool pregap = false;
};

struct MbRating {
  double value = -1;  // 0 to 5; -1: nobody rated
  int votes = 0;
};

struct MbReleaseGroup {
  std::string id;
  std::string title;
  std::string primaryType;  // "Album", "EP", "Single", "Broadcast", "Other" or ""
  std::vector<std::string> secondaryTypes;  // "Live", "Compilation", "Soundtrack", ...
  std::string firstReleaseDate;  // "1973-03-24", "1973-03", "1973" or ""
  MbRating rating;
};

struct MbRelease {
  std::string id;  // the MBID
  std::string title;
  std::string status;  // "Official", "Promotion", "Bootleg", "Pseudo-Release" or ""
  std::string date;
  std::string country;
  std::string asin;
  std::string disambiguation;
  std::string artistCredit;  // the names with their join phrases: "Simon & Garfunkel"
  std::string annotation;
  std::string label;
  bool frontCover = false;
  MbReleaseGroup group;
  std::vector<MbMedium> media;
  std::vector<std::string> genres;  // most votes first
};

struct MbArtist {
  std::string id;
  std::string name;
  std::string sortName;
  int score = 0;  // a search's match score (100: best); 0 in a lookup
};

// Everything one answer holds that the gateway can use.
struct MbDocument {
  std::vector<MbRelease> releases;
  std::vector<MbReleaseGroup> groups;  // a release-group lookup or browse (ratings)
  std::vector<MbArtist> artists;
  std::vector<MbMedium> media;  // a lone medium
  std::vector<MbTrack> tracks;  // a lone recording or track
  long total = -1;  // a search's or browse's "count": how many there are in all; -1: none given
};

// False, with the reason, when the text is not a JSON (XML) document; a document of another
// kind than those above reads as an empty one.
bool ReadMusicBrainzJson(std::string_view text, MbDocument& document, std::string& error);
bool ReadMusicBrainzXml(std::string_view text, MbDocument& document, std::string& error);

}  // namespace gateway
