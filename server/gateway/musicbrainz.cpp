/*
 * Turns MusicBrainz web-service answers, JSON or XML, into one MbDocument of releases, release
 * groups, artists, media and tracks. The JSON side parses without exceptions and reads through
 * small helpers (Member, Text, Number, Array) that turn a missing, null or mistyped field into ""
 * or a fallback, so the readers built on them never check types. A JSON answer does not say what
 * it describes, so ReadJsonDocument decides from which keys its top object carries. The XML side
 * reads the children of the metadata element by name, then collects every release element wherever
 * it stands. Numbers from both formats are clamped before they are narrowed.
 */
#include "musicbrainz.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace gateway {

namespace {

using Json = nlohmann::json;

// ---- JSON -------------------------------------------------------------------------------

const Json* Member(const Json& object, const char* key) {
  // Any other JSON value, such as an array or a string, gives nullptr, so callers may pass
  // whatever node they hold.
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  // Null counts as missing: "date": null reads the same as an answer with no date key.
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::string Text(const Json& object, const char* key) {
  const Json* value = Member(object, key);
  // A number or boolean under a text key reads as "" and is not converted.
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

// pugixml gives an empty node for a missing child and "" for its value, so chains of child() calls
// need no checks.
std::string Text(const pugi::xml_node& node, const char* child) { return node.child(child).child_value(); }

// The texts JSON and XML answers carry under the same names.
template <typename Node>
void ReadReleaseTexts(const Node& r, MbRelease& release) {
  // Overload resolution picks the JSON or the XML Text, so both formats share these key names.
  release.title = Text(r, "title");
  release.status = Text(r, "status");
  release.date = Text(r, "date");
  release.country = Text(r, "country");
  release.asin = Text(r, "asin");
  release.disambiguation = Text(r, "disambiguation");
}

template <typename Node>
void ReadGroupTexts(const Node& g, MbReleaseGroup& group) {
  // In XML the primary type may instead be an attribute; GroupXml falls back to it.
  group.title = Text(g, "title");
  group.primaryType = Text(g, "primary-type");
  group.firstReleaseDate = Text(g, "first-release-date");
}

long Number(const Json& object, const char* key, long fallback) {
  const Json* value = Member(object, key);
  // A number sent as a string, such as "length": "240000", gives the fallback.
  if (!value || !value->is_number()) return fallback;
  // Integers and fractions both read as double; the cast truncates, so 2.9 becomes 2.
  const double number = value->get<double>();
  // A hostile number must not overflow the conversion.
  return number >= -1e12 && number <= 1e12 ? static_cast<long>(number) : fallback;
}

const Json& Array(const Json& object, const char* key) {
  // A range-for over a missing key loops zero times through this shared empty array and copies
  // nothing; the static lives for the whole run.
  static const Json kEmpty = Json::array();
  const Json* value = Member(object, key);
  return value && value->is_array() ? *value : kEmpty;
}

// Joins each credit's name and join phrase: [{"name":"Simon","joinphrase":" &
// "},{"name":"Garfunkel"}] gives "Simon & Garfunkel". An empty credited name falls back to the
// artist's own name.
std::string CreditJson(const Json& credits) {
  std::string out;
  for (const Json& credit : credits) {
    std::string name = Text(credit, "name");
    if (name.empty()) {
      if (const Json* artist = Member(credit, "artist")) name = Text(*artist, "name");
    }
    out += name + Text(credit, "joinphrase");
  }
  return out;
}

MbTrack TrackJson(const Json& t) {
  MbTrack track;
  track.title = Text(t, "title");
  track.number = Text(t, "number");
  // A length of 0 means unknown, so the recording's length fills in only then; the title falls
  // back the same way.
  track.lengthMs = Number(t, "length", 0);
  if (const Json* recording = Member(t, "recording")) {
    if (track.title.empty()) track.title = Text(*recording, "title");
    if (track.lengthMs == 0) track.lengthMs = Number(*recording, "length", 0);
  }
  return track;
}

MbMedium MediumJson(const Json& m) {
  MbMedium medium;
  medium.format = Text(m, "format");
  // A search answer lists only the matching track, under "track".
  for (const char* key : {"tracks", "track"}) {
    for (const Json& t : Array(m, key)) medium.tracks.push_back(TrackJson(t));
  }
  // Data tracks are appended after all the others and counted, so the last dataTracks entries of
  // tracks are the data tracks.
  for (const Json& t : Array(m, "data-tracks")) {
    medium.tracks.push_back(TrackJson(t));
    ++medium.dataTracks;
  }
  // The pregap is only flagged; its track is never added to the list.
  medium.pregap = Member(m, "pregap") != nullptr;
  return medium;
}

std::vector<std::string> GenresJson(const Json& object) {
  std::vector<std::pair<long, std::string>> counted;
  for (const Json& g : Array(object, "genres")) {
    const std::string name = Text(g, "name");
    // Genres with no name are dropped; a missing count sorts as 0.
    if (!name.empty()) counted.emplace_back(Number(g, "count", 0), name);
  }
  // stable_sort keeps the answer's order among equal counts: rock 3, pop 5, jazz 3 gives pop,
  // rock, jazz.
  std::stable_sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> names;
  for (auto& [count, name] : counted) names.push_back(std::move(name));
  return names;
}

MbReleaseGroup GroupJson(const Json& g) {
  MbReleaseGroup group;
  group.id = Text(g, "id");
  ReadGroupTexts(g, group);
  for (const Json& type : Array(g, "secondary-types")) {
    if (type.is_string()) group.secondaryTypes.push_back(type.get<std::string>());
  }
  if (const Json* rating = Member(g, "rating")) {
    const Json* value = Member(*rating, "value");
    // Without a numeric value the rating stays at -1, which means nobody rated.
    if (value && value->is_number()) group.rating.value = std::clamp(value->get<double>(), 0.0, 5.0);
    // Votes are clamped so that the narrowing to int cannot overflow.
    group.rating.votes = static_cast<int>(std::clamp(Number(*rating, "votes-count", 0), 0L, 1000000000L));
  }
  return group;
}

// outer is the group of an enclosing release-group lookup; it is used only when the release
// carries no release-group of its own.
MbRelease ReleaseJson(const Json& r, const MbReleaseGroup* outer) {
  MbRelease release;
  release.id = Text(r, "id");
  ReadReleaseTexts(r, release);
  release.annotation = Text(r, "annotation");
  release.artistCredit = CreditJson(Array(r, "artist-credit"));
  // The first label-info whose label has a non-empty name wins; the later ones are ignored.
  for (const Json& info : Array(r, "label-info")) {
    if (const Json* label = Member(info, "label")) {
      release.label = Text(*label, "name");
      if (!release.label.empty()) break;
    }
  }
  if (const Json* caa = Member(r, "cover-art-archive")) {
    const Json* front = Member(*caa, "front");
    // Only a JSON true sets frontCover; the string "true", null or a missing key leave it false.
    release.frontCover = front && front->is_boolean() && front->get<bool>();
  }
  if (const Json* group = Member(r, "release-group")) {
    release.group = GroupJson(*group);
    // The release's own artist credit is preferred; the group's credit fills in only when the
    // release's is empty.
    if (release.artistCredit.empty()) release.artistCredit = CreditJson(Array(*group, "artist-credit"));
  } else if (outer) {
    release.group = *outer;
  }
  for (const Json& m : Array(r, "media")) release.media.push_back(MediumJson(m));
  release.genres = GenresJson(r);
  // The release group's genres are used only when the release itself lists none.
  if (release.genres.empty()) {
    if (const Json* group = Member(r, "release-group")) release.genres = GenresJson(*group);
  }
  return release;
}

MbArtist ArtistJson(const Json& a) {
  MbArtist artist;
  artist.id = Text(a, "id");
  artist.name = Text(a, "name");
  artist.sortName = Text(a, "sort-name");
  // A lookup has no score, so it reads as 0.
  artist.score = static_cast<int>(std::clamp(Number(a, "score", 0), 0L, 100L));
  return artist;
}

// Readers only append, so a document passed to two reads holds both answers.
void ReadJsonDocument(const Json& top, MbDocument& doc) {
  if (!top.is_object()) return;
  for (const Json& a : Array(top, "artists")) doc.artists.push_back(ArtistJson(a));
  for (const Json& g : Array(top, "release-groups")) doc.groups.push_back(GroupJson(g));

  // A release group's lookup carries its releases; they belong to it.
  const bool isGroup = Member(top, "primary-type") || Member(top, "first-release-date") || Member(top, "secondary-types");
  const bool hasReleases = Member(top, "releases") != nullptr;
  MbReleaseGroup outer;
  // The group itself is also added to groups, so its rating is kept; each of its releases receives
  // a copy of it.
  if (isGroup) {
    outer = GroupJson(top);
    doc.groups.push_back(outer);
  }
  for (const Json& r : Array(top, "releases")) doc.releases.push_back(ReleaseJson(r, isGroup ? &outer : nullptr));

  // A release lookup is known by media, status or asin, but only when the top object is neither a
  // group nor a list of releases, since those also carry titles and statuses of their own.
  const bool isRelease = !isGroup && !hasReleases && (Member(top, "media") || Member(top, "status") || Member(top, "asin"));
  // A sort-name with no "artists" list marks an artist lookup rather than an artist search.
  const bool isArtist = !isRelease && Member(top, "sort-name") && !Member(top, "artists");
  const bool isMedium = Member(top, "tracks") && Member(top, "position");
  const bool isTrack = !isRelease && Member(top, "recording");
  // A recording is the leftover case of a title with a length that no earlier test claimed.
  const bool isRecording = !isRelease && !isArtist && !isTrack && Member(top, "title") && Member(top, "length");
  if (isRelease) doc.releases.push_back(ReleaseJson(top, nullptr));
  if (isArtist) doc.artists.push_back(ArtistJson(top));
  if (isMedium) {
    doc.media.push_back(MediumJson(top));
  }
  if (isTrack || isRecording) doc.tracks.push_back(TrackJson(top));

  // The first of these keys holding a non-negative number wins, in this order; otherwise total
  // stays -1.
  for (const char* key : {"count", "release-count", "release-group-count", "artist-count"}) {
    const long total = Number(top, key, -1);
    if (total >= 0) {
      doc.total = total;
      break;
    }
  }
}

// ---- XML --------------------------------------------------------------------------------

long Number(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // strtol reads the leading digits, so "12abc" gives 12 and text with no digits gives 0; the
  // clamp makes negatives 0.
  return end != text ? std::clamp(value, 0L, 1000000000000L) : 0;
}

MbTrack TrackXml(const pugi::xml_node& t) {
  MbTrack track;
  track.title = Text(t, "title");
  track.number = Text(t, "number");
  track.lengthMs = Number(t.child("length").child_value());
  const pugi::xml_node recording = t.child("recording");
  // A track without a recording child gets an empty node here, whose title reads as "".
  if (track.title.empty()) track.title = Text(recording, "title");
  if (track.lengthMs == 0) track.lengthMs = Number(recording.child("length").child_value());
  return track;
}

std::string CreditXml(const pugi::xml_node& credit) {
  std::string out;
  for (const pugi::xml_node& name : credit.children("name-credit")) {
    std::string text = Text(name, "name");
    if (text.empty()) text = Text(name.child("artist"), "name");
    // A missing joinphrase attribute reads as "", so the last name stands alone.
    out += text + name.attribute("joinphrase").value();
  }
  return out;
}

MbReleaseGroup GroupXml(const pugi::xml_node& g) {
  MbReleaseGroup group;
  group.id = g.attribute("id").value();
  ReadGroupTexts(g, group);
  // Some XML answers give the type only as an attribute, which fills in when there is no
  // primary-type child.
  if (group.primaryType.empty()) group.primaryType = g.attribute("type").value();
  for (const pugi::xml_node& type : g.child("secondary-type-list").children("secondary-type")) {
    group.secondaryTypes.push_back(type.child_value());
  }
  if (const pugi::xml_node rating = g.child("rating")) {
    char* end = nullptr;
    const double value = std::strtod(rating.child_value(), &end);
    // The value is set only when strtod consumed some text; otherwise it stays -1, nobody rated.
    if (end != rating.child_value()) group.rating.value = std::clamp(value, 0.0, 5.0);
    group.rating.votes = static_cast<int>(std::min(Number(rating.attribute("votes-count").value()), 1000000000L));
  }
  return group;
}

MbRelease ReleaseXml(const pugi::xml_node& r) {
  MbRelease release;
  release.id = r.attribute("id").value();
  ReadReleaseTexts(r, release);
  release.annotation = Text(r.child("annotation"), "text");
  release.artistCredit = CreditXml(r.child("artist-credit"));
  // Only the first label-info is read, even when its label has no name.
  release.label = Text(r.child("label-info-list").child("label-info").child("label"), "name");
  // Only the exact text "true" counts; "True" or "1" leave frontCover false.
  release.frontCover = std::strcmp(r.child("cover-art-archive").child("front").child_value(), "true") == 0;
  if (const pugi::xml_node group = r.child("release-group")) {
    release.group = GroupXml(group);
  } else if (const pugi::xml_node outer = r.parent().parent(); std::strcmp(outer.name(), "release-group") == 0) {
    release.group = GroupXml(outer);
  }
  for (const pugi::xml_node& m : r.child("medium-list").children("medium")) {
    MbMedium medium;
    medium.format = Text(m, "format");
    for (const pugi::xml_node& t : m.child("track-list").children("track")) medium.tracks.push_back(TrackXml(t));
    for (const pugi::xml_node& t : m.child("data-track-list").children("track")) {
      medium.tracks.push_back(TrackXml(t));
      ++medium.dataTracks;
    }
    // The pregap element only needs to be present; its content is not read.
    medium.pregap = static_cast<bool>(m.child("pregap"));
    release.media.push_back(std::move(medium));
  }
  // Genres keep the order in which the XML lists them; they are not sorted by count as in JSON.
  for (const pugi::xml_node& g : r.child("genre-list").children("genre")) release.genres.push_back(Text(g, "name"));
  return release;
}

}  // namespace

bool ReadMusicBrainzJson(std::string_view text, MbDocument& document, std::string& error) {
  // With exceptions off, bad syntax yields a discarded value instead of throwing.
  const Json top = Json::parse(text.begin(), text.end(), nullptr, false);
  if (top.is_discarded()) {
    error = "not a JSON document";
    return false;
  }
  ReadJsonDocument(top, document);
  return true;
}

bool ReadMusicBrainzXml(std::string_view text, MbDocument& document, std::string& error) {
  pugi::xml_document xml;
  const pugi::xml_parse_result parsed = xml.load_buffer(text.data(), text.size());
  if (!parsed) {
    error = std::string("not an XML document: ") + parsed.description();
    return false;
  }
  // Without a metadata element the loops find nothing, and the read still succeeds with an empty
  // document.
  const pugi::xml_node metadata = xml.child("metadata");
  for (const pugi::xml_node& node : metadata.children()) {
    const std::string name = node.name();
    const long count = Number(node.attribute("count").value());
    // Every child carrying a count attribute sets total, so the last one counted wins.
    if (node.attribute("count")) document.total = count;
    // An artist lookup carries no score, so it is 0.
    if (name == "artist") document.artists.push_back({node.attribute("id").value(), Text(node, "name"), Text(node, "sort-name"), 0});
    if (name == "artist-list") {
      for (const pugi::xml_node& a : node.children("artist")) {
        document.artists.push_back({a.attribute("id").value(), Text(a, "name"), Text(a, "sort-name"),
                                    static_cast<int>(std::min(Number(a.attribute("ext:score").value()), 100L))});
      }
    }
    if (name == "recording") document.tracks.push_back(TrackXml(node));
    if (name == "release-group") document.groups.push_back(GroupXml(node));
    if (name == "release-group-list") {
      for (const pugi::xml_node& g : node.children("release-group")) document.groups.push_back(GroupXml(g));
    }
  }
  // Releases stand at the top, in a list, in a disc's list, under a release group or a recording.
  for (const pugi::xpath_node& found : metadata.select_nodes("//release")) {
    // A path that starts with "//" searches from the document root, so every release element in
    // the answer is collected, in document order.
    document.releases.push_back(ReleaseXml(found.node()));
  }
  return true;
}

}  // namespace gateway
