/*
 * Loads saved MusicBrainz web-service answers in JSON from a directory and serves them back over
 * cpp-httplib. It answers artist search, release and release-group browsing by artist, and
 * cover-art redirects to generated PNGs. The constructor fills m_releases and m_artists before
 * routing, and the handlers only read them afterwards. Every non-control request passes through
 * Deliver, which records it, logs it and then takes the oldest matching fault. That fault can turn
 * the reply into a rate-limit answer, a broken body, a delay or a cut-off transfer. m_mutex guards
 * faults, record and log file, and Stop wakes delayed answers.
 */
#include "fixture.h"

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pictures.h"
#include "server/web/socket_rules.h"

namespace standin {

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// The data holds no rating: these are invented, so that the gateway has one to pass on.
const std::map<std::string, std::pair<double, int>> kInventedRatings = {
    {"f5093c06-23e3-404f-aeaa-40f72885ee3a", {4.65, 31}},  // The Dark Side of the Moon
};

// Pool size, so delayed answers do not hold up the others.
constexpr size_t kThreads = 16;

// ASCII only: bytes of non-ASCII letters pass unchanged, so case folding there never matches.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

const Json& Field(const Json& object, const char* key) {
  // Missing keys and non-objects yield one shared null, so chains such as Field(Field(x, a), b)
  // never throw and a missing list iterates as empty.
  static const Json kNull;
  if (!object.is_object()) return kNull;
  const auto it = object.find(key);
  return it == object.end() ? kNull : *it;
}

std::string Text(const Json& object, const char* key) {
  const Json& value = Field(object, key);
  // Anything but a string, a number included, comes back empty.
  return value.is_string() ? value.get<std::string>() : std::string();
}

bool Credits(const Json& release, const std::string& artistId) {
  // A release without artist-credit gets null here, which iterates as empty, so it credits nobody.
  for (const Json& credit : Field(release, "artist-credit")) {
    if (Text(Field(credit, "artist"), "id") == artistId) return true;
  }
  return false;
}

// The Lucene phrase of "artist:\"pink floyd\"", or the bare query.
std::string Phrase(const std::string& query) {
  // artist:"pink floyd" gives pink floyd, artist:floyd gives floyd, and floyd stays as it is. With
  // a lone quote the colon rule applies, so artist:"pink gives "pink.
  const size_t open = query.find('"');
  const size_t close = open == std::string::npos ? open : query.find('"', open + 1);
  if (close != std::string::npos) return query.substr(open + 1, close - open - 1);
  const size_t colon = query.find(':');
  return colon == std::string::npos ? query : query.substr(colon + 1);
}

size_t Param(const httplib::Request& req, const char* key, size_t fallback, size_t high) {
  // Unparsable values fall back and others are capped, so limit=500 gives 100. stoul wraps -1 to
  // the largest value, which the cap brings down to high.
  if (!req.has_param(key)) return fallback;
  try {
    return std::min<size_t>(std::stoul(req.get_param_value(key)), high);
  } catch (...) {
    return fallback;
  }
}

std::string Page(const char* countKey, const char* offsetKey, const char* listKey, const std::vector<Json>& all,
                 size_t offset, size_t limit) {
  // The count is the full list size while the list holds only the slice, so an offset past the end
  // gives an empty list with the full count. Callers cap offsets at 2^20 and limits at 100, so
  // offset + limit cannot overflow.
  Json answer = {{countKey, all.size()}, {offsetKey, offset}, {listKey, Json::array()}};
  for (size_t i = offset; i < all.size() && i < offset + limit; ++i) answer[listKey].push_back(all[i]);
  return answer.dump(2);
}

}  // namespace

MusicBrainzFixture::MusicBrainzFixture(const std::string& dataDir, std::string logPath)
    : m_logPath(std::move(logPath)), m_server(std::make_unique<httplib::Server>()) {
  Assemble(dataDir);
  Route();
}

MusicBrainzFixture::~MusicBrainzFixture() { Stop(); }

// Releases and artists from the answers as they are; a release group's editions get the
// group and its artist credit, taken from a release of the same group that has them.
void MusicBrainzFixture::Assemble(const std::string& dataDir) {
  std::vector<fs::path> files;
  std::error_code error;
  // With an error code, a missing directory yields no files instead of throwing.
  for (const auto& entry : fs::directory_iterator(fs::path(dataDir) / "ws2-json", error)) files.push_back(entry.path());
  // Sorted so that the duplicate AddRelease keeps does not depend on directory order.
  std::sort(files.begin(), files.end());
  std::vector<Json> editions;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Without exceptions, bad JSON parses to a discarded value, which the is_object check skips.
    Json doc = Json::parse(text.str(), nullptr, false);
    if (!doc.is_object() || Text(doc, "id").empty()) continue;
    // A release-group answer is split into its releases, each with a copy of the group. Keys
    // missing from the group come out as null, since operator[] on a non-const value inserts them.
    // These editions wait until every file is read.
    if (!Field(doc, "releases").is_null() && !Field(doc, "primary-type").is_null()) {
      Json group = {{"id", doc["id"]},
                    {"title", doc["title"]},
                    {"primary-type", doc["primary-type"]},
                    {"secondary-types", doc["secondary-types"]},
                    {"first-release-date", doc["first-release-date"]}};
      for (Json release : doc["releases"]) {
        release["release-group"] = group;
        editions.push_back(std::move(release));
      }
    } else if (!Field(doc, "media").is_null() || !Field(doc, "asin").is_null()) {
      AddRelease(std::move(doc));
    } else if (!Field(doc, "sort-name").is_null() && Text(doc, "name").size() > 0) {
      m_artists[Text(doc, "id")] = {{"id", doc["id"]}, {"name", doc["name"]}, {"sort-name", doc["sort-name"]}};
    }
  }
  for (Json& release : editions) {
    if (Field(release, "artist-credit").is_array()) continue;
    const std::string group = Text(release["release-group"], "id");
    for (const Json& known : m_releases) {
      const Json& credit = Field(Field(known, "release-group"), "artist-credit");
      // No break: when several known releases of the group carry a credit, the last one's is kept.
      if (Text(Field(known, "release-group"), "id") == group && credit.is_array()) release["artist-credit"] = credit;
    }
    AddRelease(std::move(release));
  }
}

void MusicBrainzFixture::AddRelease(Json release) {
  const std::string id = Text(release, "id");
  // A release whose id is already present is dropped whole.
  for (const Json& known : m_releases) {
    if (Text(known, "id") == id) return;  // the fuller answer came first
  }
  for (const Json& credit : Field(release, "artist-credit")) {
    const Json& artist = Field(credit, "artist");
    // Each credited artist with id and name is stored, overwriting any entry with that id, so
    // search and browse find artists that had no answer of their own.
    if (!Text(artist, "id").empty() && !Text(artist, "name").empty()) {
      m_artists[Text(artist, "id")] = {{"id", artist["id"]}, {"name", artist["name"]}, {"sort-name", artist["sort-name"]}};
    }
  }
  m_releases.push_back(std::move(release));
}

int MusicBrainzFixture::Bind(const std::string& host, int port) {
  m_nPort = port == 0 ? m_server->bind_to_any_port(host) : (m_server->bind_to_port(host, port) ? port : -1);
  return m_nPort;
}

bool MusicBrainzFixture::Listen() { return m_nPort > 0 && m_server->listen_after_bind(); }

void MusicBrainzFixture::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStopping = true;
  }
  // The flag was set under the lock, so a woken waiter's predicate sees it.
  m_stopping.notify_all();
  m_server->stop();
}

void MusicBrainzFixture::AddFault(MbFault fault) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Appended at the back; Deliver uses the oldest matching fault first.
  m_faults.push_back(std::move(fault));
}

void MusicBrainzFixture::Reset() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The log file is left as it is.
  m_faults.clear();
  m_received.clear();
}

std::vector<MbReceived> MusicBrainzFixture::Received() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A copy, readable while requests keep arriving.
  return m_received;
}

bool MusicBrainzFixture::WaitUnlessStopping(int milliseconds) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return !m_stopping.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_bStopping; });
}

void MusicBrainzFixture::Route() {
  httplib::Server& s = *m_server;
  s.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  serving::ApplySocketRules(s);

  s.Get("/_control/fault", [this](const httplib::Request& req, httplib::Response& res) {
    MbFault fault;
    fault.mode = req.get_param_value("mode");
    // Defaults and caps: count 1 (at most 1000), retry_after 1 s (at most 3600), delay_ms 3000 (at
    // most 600000). count=0 still faults one request, as Deliver erases a fault once its count
    // drops to zero or below.
    fault.count = static_cast<int>(Param(req, "count", 1, 1000));
    fault.match = req.get_param_value("match");
    fault.retryAfter = static_cast<int>(Param(req, "retry_after", 1, 3600));
    fault.delayMs = static_cast<int>(Param(req, "delay_ms", 3000, 600000));
    AddFault(std::move(fault));
    res.set_content("OK\n", "text/plain");
  });
  s.Get("/_control/reset", [this](const httplib::Request&, httplib::Response& res) {
    Reset();
    res.set_content("OK\n", "text/plain");
  });
  // httplib tries routes in the order they were added, so the catch-all comes last. Control
  // requests match first, never reach Deliver and are not recorded.
  s.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Deliver(req, res, Answer(req)); });
}

MusicBrainzFixture::Reply MusicBrainzFixture::Answer(const httplib::Request& req) {
  // Release and release-group requests without an artist parameter end in the 400 answer.
  if (req.path == "/ws/2/artist") return SearchArtists(req);
  if (req.path == "/ws/2/release" && req.has_param("artist")) return BrowseReleases(req);
  if (req.path == "/ws/2/release-group" && req.has_param("artist")) return BrowseGroups(req);
  if (req.path.rfind("/release/", 0) == 0 || req.path.rfind("/img/", 0) == 0) return Cover(req);
  return {400, R"({"error": "Invalid request."})"};
}

MusicBrainzFixture::Reply MusicBrainzFixture::SearchArtists(const httplib::Request& req) {
  const std::string phrase = Lower(Phrase(req.get_param_value("query")));
  std::vector<std::pair<int, Json>> found;
  for (const auto& [id, artist] : m_artists) {
    const std::string name = Lower(Text(artist, "name"));
    // For the phrase floy, an artist named Floy scores 100 and one named Floyd 60. An empty phrase
    // matches no one, since every stored artist has a name.
    const int score = name == phrase ? 100 : (!phrase.empty() && name.find(phrase) != std::string::npos) ? 60 : 0;
    if (score > 0) {
      Json hit = artist;
      hit["score"] = score;
      found.emplace_back(score, std::move(hit));
    }
  }
  // Stable, so equal scores keep the order of m_artists.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<Json> artists;
  for (auto& [score, hit] : found) artists.push_back(std::move(hit));
  // Search always starts at offset 0.
  return {200, Page("count", "offset", "artists", artists, 0, Param(req, "limit", 25, 100))};
}

MusicBrainzFixture::Reply MusicBrainzFixture::BrowseReleases(const httplib::Request& req) {
  const std::string artist = req.get_param_value("artist");
  std::vector<Json> releases;
  for (const Json& release : m_releases) {
    if (Credits(release, artist)) releases.push_back(release);
  }
  return {200, Page("release-count", "release-offset", "releases", releases, Param(req, "offset", 0, 1u << 20),
                    Param(req, "limit", 25, 100))};
}

MusicBrainzFixture::Reply MusicBrainzFixture::BrowseGroups(const httplib::Request& req) {
  const std::string artist = req.get_param_value("artist");
  std::vector<Json> groups;
  for (const Json& release : m_releases) {
    const Json& group = Field(release, "release-group");
    const std::string id = Text(group, "id");
    if (id.empty() || !Credits(release, artist)) continue;
    // A group shared by several releases appears once, taken from the first, so the count is of
    // groups, not releases.
    if (std::any_of(groups.begin(), groups.end(), [&](const Json& g) { return g["id"] == id; })) continue;
    Json browsed = group;
    const auto rated = kInventedRatings.find(id);
    // Groups without an invented rating get zero votes and a null value.
    browsed["rating"] = rated == kInventedRatings.end() ? Json{{"votes-count", 0}, {"value", nullptr}}
                                                        : Json{{"votes-count", rated->second.second}, {"value", rated->second.first}};
    groups.push_back(std::move(browsed));
  }
  return {200, Page("release-group-count", "release-group-offset", "release-groups", groups, Param(req, "offset", 0, 1u << 20),
                    Param(req, "limit", 25, 100))};
}

// /release/<mbid>/front-<size> redirects to the picture as the archive does, or 404 when the
// release has no front cover; /img/<mbid>-<size>.png is the picture.
MusicBrainzFixture::Reply MusicBrainzFixture::Cover(const httplib::Request& req) {
  const std::string& path = req.path;
  if (path.rfind("/img/", 0) == 0) {
    // The last dash marks the size, since MBIDs contain dashes. /img/<mbid>-250.png gives that
    // MBID and side 130, and any other size gives 300; without a dash the id is empty.
    const size_t dash = path.rfind('-');
    const std::string id = path.substr(5, dash == std::string::npos ? 0 : dash - 5);
    const int side = path.find("-250.") != std::string::npos ? 130 : 300;
    return {200, MakeCoverPng(id, side), "image/png"};
  }
  // Nine characters skip /release/; the size is whatever follows the next slash.
  const size_t slash = path.find('/', 9);
  const std::string id = path.substr(9, slash == std::string::npos ? std::string::npos : slash - 9);
  const std::string size = slash == std::string::npos ? "" : path.substr(slash + 1);
  for (const Json& release : m_releases) {
    if (Text(release, "id") != id) continue;
    const Json& front = Field(Field(release, "cover-art-archive"), "front");
    // Only the first release with that id is checked. A front flag that is not boolean true, or a
    // size not starting with front, ends in 404.
    if (!front.is_boolean() || !front.get<bool>() || size.rfind("front", 0) != 0) break;
    // front-500 redirects to size 500; front or front- alone gives 1200.
    const std::string pixels = size.size() > 6 ? size.substr(6) : "1200";
    return {307, "See: /img/" + id + "-" + pixels + ".png", "text/plain",
            "http://" + req.get_header_value("Host") + "/img/" + id + "-" + pixels + ".png"};
  }
  return {404, "Not Found", "text/plain"};
}

void MusicBrainzFixture::Deliver(const httplib::Request& req, httplib::Response& res, Reply reply) {
  MbFault fault;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Recording and logging come before any fault, so faulted requests appear too. The log line
    // holds milliseconds since the epoch, method, target and User-Agent, separated by tabs.
    m_received.push_back({std::chrono::steady_clock::now(), req.method, req.target, req.get_header_value("User-Agent")});
    if (!m_logPath.empty()) {
      if (std::FILE* log = std::fopen(m_logPath.c_str(), "a")) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
        std::fprintf(log, "%lld\t%s\t%s\t%s\n", static_cast<long long>(ms.count()), req.method.c_str(), req.target.c_str(),
                     req.get_header_value("User-Agent").c_str());
        std::fclose(log);
      }
    }
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
      if (!it->match.empty() && req.target.find(it->match) == std::string::npos) continue;
      fault = *it;
      // Erase invalidates it, so the loop breaks at once.
      if (--it->count <= 0) m_faults.erase(it);
      break;
    }
  }
  if (fault.mode == "503" || fault.mode == "429") {
    reply = {fault.mode == "503" ? 503 : 429, "Your requests are exceeding the allowable rate limit.", "text/plain"};
    res.set_header("Retry-After", std::to_string(fault.retryAfter));
  } else if (fault.mode == "invalid") {
    // Half the body plus a stray tag, so the client's JSON parse fails.
    reply.body = reply.body.substr(0, reply.body.size() / 2) + "<html>";
  } else if (fault.mode == "slow" && !WaitUnlessStopping(fault.delayMs)) {
    return;
  }
  res.status = reply.status;
  if (!reply.location.empty()) res.set_header("Location", reply.location);
  // A fault with an unknown mode is still used up but changes nothing.
  if (fault.mode != "cut") return res.set_content(reply.body, reply.contentType);
  auto body = std::make_shared<std::string>(std::move(reply.body));
  // Content-Length announces the whole body. The first call writes half, 4 of 9 bytes, and the
  // next call, at a nonzero offset, returns false to close the connection.
  res.set_content_provider(body->size(), reply.contentType, [body](size_t offset, size_t, httplib::DataSink& sink) {
    if (offset > 0) return false;  // closes the connection halfway
    sink.write(body->data(), body->size() / 2);
    return true;
  });
}

}  // namespace standin
