/*
 * Serves the program's two catalogue routes over a guarded HTTP server and fills them from the
 * disk cache, asking MusicBrainz or the Cover Art Archive through Upstream only on a miss. A
 * request reads the cache first, then any kept failure, and only then starts or joins a named
 * fetch through Shared, which runs the fetch on its own thread and waits a bounded time. The fetch
 * writes its result, or its failure, into the cache, and the request then reads the cache again,
 * so a result reaches a client only through the cache. An artist fetch also records every album's
 * ASIN, so that later picture requests can find the release.
 */
#include "gateway.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "base/text.h"
#include "catalogue/naming.h"
#include "server/web/guarded_server.h"
#include "server/web/socket_rules.h"

namespace gateway {

namespace {

using Json = nlohmann::json;

// The page size asked of the browse endpoints. FetchArtist's offsets and stop test both use it, so
// with releasePages 5 at most 500 releases and 500 release groups are read.
constexpr int kReleasesPerRequest = 100;
// The number of search hits asked for; only these are weighed against kArtistScore.
constexpr int kArtistsConsidered = 5;
// MusicBrainz scores an exact name 100; below this a hit is another artist.
constexpr int kArtistScore = 90;

// The cache's kinds.
constexpr char kAlbums[] = "albums";
// Covers are keyed "<release id>/<pixels>"; an empty body means the archive had no front.
constexpr char kCover[] = "cover";
// Artist failures are kept under the artist key and cover failures under "cover:" plus the cover
// key, so the two never collide.
constexpr char kFailure[] = "failure";

// These field names must match AlbumsFromJson exactly; a stored list that lacks any of them reads
// back as damaged.
Json AlbumsJson(const std::vector<Album>& albums) {
  Json list = Json::array();
  for (const Album& a : albums) {
    list.push_back({{"asin", a.asin},       {"release", a.releaseId}, {"title", a.title},       {"artist", a.artist},
                    {"date", a.date},       {"label", a.label},       {"format", a.format},     {"tracks", a.tracks},
                    {"genres", a.genres},   {"rating", a.rating.value}, {"votes", a.rating.votes},
                    {"annotation", a.annotation}, {"front", a.frontCover}});
  }
  return list;
}

bool AlbumsFromJson(const std::string& text, std::vector<Album>& albums) {
  // Parsing without exceptions: bad JSON yields a discarded value, which is not an array.
  const Json list = Json::parse(text, nullptr, false);
  if (!list.is_array()) return false;
  // A missing field or a wrong type throws. The albums read so far may be left in albums, and the
  // caller discards them together with the entry.
  try {
    for (const Json& j : list) {
      Album a;
      j.at("asin").get_to(a.asin);
      j.at("release").get_to(a.releaseId);
      j.at("title").get_to(a.title);
      j.at("artist").get_to(a.artist);
      j.at("date").get_to(a.date);
      j.at("label").get_to(a.label);
      j.at("format").get_to(a.format);
      j.at("tracks").get_to(a.tracks);
      j.at("genres").get_to(a.genres);
      j.at("rating").get_to(a.rating.value);
      j.at("votes").get_to(a.rating.votes);
      j.at("annotation").get_to(a.annotation);
      j.at("front").get_to(a.frontCover);
      albums.push_back(std::move(a));
    }
  } catch (const Json::exception&) {
    return false;
  }
  return true;
}

// A Lucene phrase: quotes and backslashes escaped.
std::string Phrase(const std::string& text) {
  // Example: AC"DC becomes "AC\"DC", so the whole name is searched as one phrase.
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Only spaces and tabs are cut; an all-blank name gives "", which AnswerQuery answers with no
// match.
std::string Trimmed(const std::string& text) {
  const size_t b = text.find_first_not_of(" \t");
  return b == std::string::npos ? "" : text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

// The program's requests name the gateway by the address it was given; the picture addresses
// must lead back there. A Host that could be more than an address is not repeated.
std::string HostOf(const httplib::Request& req, const Config& config, int port) {
  const std::string host = req.get_header_value("Host");
  const bool plain = !host.empty() && host.size() < 256 && host.find_first_not_of(
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]") == std::string::npos;
  return plain ? host : config.host + ":" + std::to_string(port);
}

// Not XML, so the program neither reads nor keeps it, and shows a search that failed; it
// asks again once at once, and again at the next search.
void Busy(httplib::Response& res, const std::string& why) {
  // Retry-After is 10 seconds. The reason is placed in a paragraph, with '<' and '&' escaped.
  res.status = 503;
  res.set_header("Retry-After", "10");
  std::string escaped;
  for (const char c : why) escaped += c == '<' ? std::string("&lt;") : c == '&' ? std::string("&amp;") : std::string(1, c);
  res.set_content("<html><head><title>Catalogue unavailable</title></head><body><h1>Catalogue unavailable</h1><p>" +
                      escaped + "</p><p>Try again in a moment.</p></body></html>\n",
                  "text/html; charset=utf-8");
}

}  // namespace

// Shared by the fetching thread and every request waiting on it. done and error are written once
// under mutex, and then ended wakes all waiters.
struct Gateway::Fetch {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::string error;
};

int64_t SystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// m_config is declared before m_upstream and m_server, so it is already filled when their
// initialisers read it; the config parameter has been moved from by then. Route registers the
// handlers before any Bind.
Gateway::Gateway(Config config, Cache& cache, Clock clock)
    : m_config(std::move(config)),
      m_cache(cache),
      m_clock(std::move(clock)),
      m_upstream({UserAgent(m_config), m_config.requestIntervalMs, m_config.upstreamTimeoutSeconds, m_config.attempts,
                  m_config.maxBackoffSeconds},
                 m_config.upstreamLog),
      m_server(std::make_unique<serving::GuardedServer>(
          serving::Guards{m_config.threads, m_config.requestDeadline, m_config.connectionsPerAddress})) {
  Route();
}

Gateway::~Gateway() {
  // Stop comes first, so upstream waits end and every fetch thread can finish before it is joined.
  Stop();
  // Joined unlocked: an ending fetch takes the lock to leave the running ones.
  std::vector<std::pair<std::shared_ptr<Fetch>, std::thread>> threads;
  {
    std::lock_guard<std::mutex> lock(m_fetchMutex);
    threads.swap(m_threads);
  }
  for (auto& [fetch, thread] : threads) thread.join();
}

// With port 0 the server picks a free port and returns it. The result is kept in m_nPort, which
// Listen checks and HostOf uses for picture addresses.
int Gateway::Bind() {
  m_nPort = m_config.port == 0 ? m_server->bind_to_any_port(m_config.host)
                               : (m_server->bind_to_port(m_config.host, m_config.port) ? m_config.port : -1);
  if (m_nPort > 0 && !m_server->DeepenBacklog()) m_nPort = -1;
  return m_nPort;
}

// Needs a successful Bind; before one, m_nPort is -1.
bool Gateway::Listen() { return m_nPort > 0 && m_server->listen_after_bind(); }

void Gateway::Stop() {
  m_upstream.Stop();
  m_server->stop();
}

// The picture pattern accepts any last path segment without '/'; ParsePictureName then decides
// whether it is a name the gateway gave out.
void Gateway::Route() {
  httplib::Server& s = *m_server;
  serving::ApplySocketRules(s);
  s.set_write_timeout(5);
  s.Get("/onca/xml3", [this](const httplib::Request& req, httplib::Response& res) { AnswerQuery(req, res); });
  const auto picture = [this](const httplib::Request& req, httplib::Response& res) { AnswerPicture(req, res); };
  s.Get("/images/P/[^/]+", picture);
  s.Post("/images/P/[^/]+", picture);
}

void Gateway::AnswerQuery(const httplib::Request& req, httplib::Response& res) {
  const auto xml = [&res](const std::string& body) { res.set_content(body, "text/xml; charset=utf-8"); };
  if (!req.has_param("ArtistSearch")) {
    // MusicBrainz knows no similar albums.
    return xml(NoMatchAnswer());
  }
  // The program's texts are in its code page (Windows-1252).
  const std::string artist = req.get_param_value("ArtistSearch");
  // The key comes from the raw request text, and the name from its UTF-8 form without surrounding
  // blanks; if either is empty the answer is no match.
  const std::string key = MakeArtistKey(artist);
  const std::string name = Trimmed(text::Utf8FromAnsi(artist));
  // A missing or non-numeric page gives atoi 0, and any value below 1 becomes page 1.
  const int page = std::max(1, std::atoi(req.get_param_value("page").c_str()));
  const std::string locale = req.get_param_value("locale");
  if (name.empty() || key.empty()) return xml(NoMatchAnswer());

  std::string stored;
  std::string why;
  // A live album entry wins over a kept failure, and a kept failure blocks new fetches until it
  // expires.
  if (!m_cache.Get(kAlbums, key, m_clock(), stored)) {
    if (m_cache.Get(kFailure, key, m_clock(), why)) return Busy(res, why);
    // key and name are captured by value, because the fetch thread can outlive this request when
    // the wait times out. The "artist:" prefix keeps artist fetches apart from cover fetches in
    // Shared.
    why = Shared("artist:" + key, [this, key, name] { return FetchArtist(key, name); });
    if (!why.empty()) return Busy(res, why);
    // FetchArtist reports success only after writing, so a miss here means the entry was removed
    // again, for example under the size bound.
    if (!m_cache.Get(kAlbums, key, m_clock(), stored)) return Busy(res, "the albums of " + name + " could not be kept");
  }
  std::vector<Album> albums;
  // The damaged entry is forgotten, so the next request fetches the artist again instead of
  // failing until the entry expires.
  if (!AlbumsFromJson(stored, albums)) {
    m_cache.Forget(kAlbums, key);
    return Busy(res, "the albums of " + name + " were kept damaged and are fetched again");
  }
  // An unknown artist was kept as "[]"; AnswerPage receives the empty list and gives the no-match
  // answer.
  xml(AnswerPage(albums, locale, page, HostOf(req, m_config, m_nPort)));
}

void Gateway::AnswerPicture(const httplib::Request& req, httplib::Response& res) {
  // A body under 1000 bytes is "no picture" to the program.
  const auto none = [&res] { res.status = 404, res.set_content("no cover\n", "text/plain"); };
  std::string asin;
  PictureSize size = PictureSize::kMedium;
  AsinEntry entry;
  // Everything after the last '/'; the route guarantees there is one.
  const std::string name = req.path.substr(req.path.rfind('/') + 1);
  // Only ASINs written by PutAsins with a front cover get a picture. Any other name gets 404
  // without asking upstream.
  if (!ParsePictureName(name, asin, size) || !m_cache.FindAsin(asin, entry) || !entry.frontCover) return none();
  // The archive's 250-pixel front serves the list and the mini window, the 500 the Cover page.
  const std::string pixels = size == PictureSize::kLarge ? "500" : "250";
  // kSmall and kMedium share the "/250" entry of a release, and kLarge uses "/500".
  const std::string key = entry.releaseId + "/" + pixels;
  std::string picture;
  if (!m_cache.Get(kCover, key, m_clock(), picture)) {
    std::string why;
    if (m_cache.Get(kFailure, "cover:" + key, m_clock(), why)) return Busy(res, why);
    // entry and pixels are copied into the work, because the fetch thread may outlive this
    // request.
    why = Shared("cover:" + key, [this, entry, pixels] { return FetchCover(entry.releaseId, pixels); });
    if (!why.empty()) return Busy(res, why);
    if (!m_cache.Get(kCover, key, m_clock(), picture)) return Busy(res, "the cover could not be kept");
  }
  // An empty body is the kept news that the archive has no front; it is served as 404 until the
  // entry expires.
  if (picture.empty()) return none();
  // A body that starts with the PNG signature is sent as PNG, and any other body as JPEG.
  const bool png = picture.rfind("\x89PNG", 0) == 0;
  res.set_content(picture, png ? "image/png" : "image/jpeg");
}

// Locks are taken in one order: m_fetchMutex, then a Fetch's mutex, while reaping. The worker
// takes the two one after the other and never holds both, so they cannot wait on each other.
std::string Gateway::Shared(const std::string& name, std::function<std::string()> work) {
  std::shared_ptr<Fetch> fetch;
  {
    std::lock_guard<std::mutex> lock(m_fetchMutex);
    // Threads whose fetch has ended are joined here, so they never pile up.
    for (auto it = m_threads.begin(); it != m_threads.end();) {
      // Only threads whose Fetch is marked done are joined here; the others are skipped and stay
      // in m_threads.
      std::unique_lock<std::mutex> ended(it->first->mutex);
      if (!it->first->done) {
        ++it;
        continue;
      }
      ended.unlock();
      it->second.join();
      it = m_threads.erase(it);
    }
    // A caller using the same name while the fetch runs joins it and gets its result; the work
    // that caller brought is not run.
    const auto running = m_running.find(name);
    if (running != m_running.end()) {
      fetch = running->second;
    } else {
      fetch = std::make_shared<Fetch>();
      m_running[name] = fetch;
      // The thread is stored with its Fetch, so the reaping loop and the destructor can join it.
      m_threads.emplace_back(fetch, std::thread([this, fetch, name, work = std::move(work)] {
        const std::string error = work();
        {
          // The name leaves m_running before done is set, so a caller arriving after this point
          // starts its own fetch instead of joining one that has ended.
          std::lock_guard<std::mutex> lock(m_fetchMutex);
          m_running.erase(name);
        }
        std::lock_guard<std::mutex> lock(fetch->mutex);
        fetch->error = error;
        fetch->done = true;
        fetch->ended.notify_all();
      }));
    }
  }
  std::unique_lock<std::mutex> lock(fetch->mutex);
  // wait_for with a predicate returns at once when done is already set, and it ignores spurious
  // wakeups. On a timeout the thread keeps running and its result lands in the cache for a later
  // request; with answerWaitMs 0, a result comes back only from a fetch that has already ended.
  if (!fetch->ended.wait_for(lock, std::chrono::milliseconds(m_config.answerWaitMs), [&fetch] { return fetch->done; })) {
    return "the catalogue is still being asked; the answer will be here shortly";
  }
  return fetch->error;
}

std::string Gateway::Fail(const std::string& key, const std::string& why) {
  // A fetch cut short by the gateway's own end is no failure of upstream's.
  if (!m_upstream.Stopping()) {
    // With failureMinutes 5 the failure is kept for 300 seconds, and requests during that time get
    // Busy with this reason.
    m_cache.Put(kFailure, key, why, m_clock(), static_cast<int64_t>(m_config.failureMinutes) * 60);
  }
  return why;
}

std::string Gateway::FetchDocument(const std::string& path, MbDocument& document) {
  // Failures are checked in order: transport, any status other than 200, then a body
  // ReadMusicBrainzJson cannot read. Each one returns the reason text that Busy shows.
  const UpstreamAnswer answer = m_upstream.Get(m_config.musicbrainzBase + path);
  if (!answer.error.empty()) return "MusicBrainz could not be asked: " + answer.error;
  if (answer.status != 200) return "MusicBrainz answered " + std::to_string(answer.status);
  std::string error;
  if (!ReadMusicBrainzJson(answer.body, document, error)) return "MusicBrainz sent an answer that could not be read (" + error + ")";
  return {};
}

std::string Gateway::FetchArtist(const std::string& key, const std::string& name) {
  MbDocument found;
  std::string why = FetchDocument("/ws/2/artist?query=" + httplib::detail::encode_query_param("artist:" + Phrase(name)) +
                                      "&limit=" + std::to_string(kArtistsConsidered) + "&fmt=json",
                                  found);
  if (!why.empty()) return Fail(key, why);
  const MbArtist* artist = nullptr;
  for (const MbArtist& a : found.artists) {
    // The first hit in found.artists with a score of at least 90 and a valid MBID is taken; later
    // hits are not compared with it.
    if (a.score >= kArtistScore && IsMbid(a.id)) {
      artist = &a;
      break;
    }
  }
  if (!artist) {
    // An artist that is not found is kept as an empty list for missingHours (24 gives 86400 s) and
    // counts as success, not as a failure.
    m_cache.Put(kAlbums, key, "[]", m_clock(), static_cast<int64_t>(m_config.missingHours) * 3600);
    return {};
  }

  MbDocument releases;
  MbDocument groups;
  for (int page = 0; page < m_config.releasePages; ++page) {
    const std::string offset = "&limit=" + std::to_string(kReleasesPerRequest) +
                               "&offset=" + std::to_string(page * kReleasesPerRequest) + "&fmt=json";
    why = FetchDocument("/ws/2/release?artist=" + artist->id + "&inc=recordings+release-groups+artist-credits+media" + offset,
                        releases);
    // Any failed page fails the whole artist, and nothing is written to the albums entry.
    if (!why.empty()) return Fail(key, why);
    // Paging stops once the offsets cover total: total 250 asks offsets 0, 100 and 200, then 250
    // <= 300 ends it. releasePages caps the count however large total is.
    if (releases.total <= (page + 1) * kReleasesPerRequest) break;
  }
  for (int page = 0; page < m_config.releasePages; ++page) {
    const std::string offset = "&limit=" + std::to_string(kReleasesPerRequest) +
                               "&offset=" + std::to_string(page * kReleasesPerRequest) + "&fmt=json";
    why = FetchDocument("/ws/2/release-group?artist=" + artist->id + "&inc=ratings" + offset, groups);
    if (!why.empty()) return Fail(key, why);
    if (groups.total <= (page + 1) * kReleasesPerRequest) break;
  }

  const std::vector<Album> albums = MakeAlbums(releases.releases, groups.groups);
  std::vector<AsinEntry> asins;
  for (const Album& a : albums) asins.push_back({a.asin, a.releaseId, a.frontCover});
  // ASINs are stored before the albums, so every ASIN on a served page can already be found by
  // AnswerPicture.
  if (!m_cache.PutAsins(asins) ||
      !m_cache.Put(kAlbums, key, AlbumsJson(albums).dump(), m_clock(), static_cast<int64_t>(m_config.releaseDays) * 86400)) {
    return "the cache refused the albums of " + name;
  }
  // A success clears any failure kept for this artist.
  m_cache.Forget(kFailure, key);
  return {};
}

std::string Gateway::FetchCover(const std::string& releaseId, const std::string& pixels) {
  const std::string key = releaseId + "/" + pixels;
  // Asks the archive for the release's front picture at the chosen width.
  const UpstreamAnswer answer = m_upstream.Get(m_config.coverArtBase + "/release/" + releaseId + "/front-" + pixels);
  if (!answer.error.empty()) {
    return Fail("cover:" + key, "the Cover Art Archive could not be asked: " + answer.error);
  }
  // 404: no front cover, which is an answer too.
  const std::string picture = answer.status == 200 ? answer.body : "";
  // Every status other than 200 is kept as an empty body for coverDays; the failure kind is used
  // only when upstream could not be asked at all.
  if (!m_cache.Put(kCover, key, picture, m_clock(), static_cast<int64_t>(m_config.coverDays) * 86400)) {
    return "the cache refused a cover";
  }
  return {};
}

}  // namespace gateway
