#include "catalogue/search.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "base/files.h"
#include "catalogue/album.h"
#include "catalogue/answer_limits.h"
#include "catalogue/failed_pictures.h"
#include "catalogue/naming.h"
#include "catalogue/picture_cache.h"
#include "net/http_session.h"
#include "prefs/site_settings.h"

namespace {

constexpr int kMaxPages = answer_limits::kMaxPagesPerSearch;
constexpr int kUnitsPerPage = 6;
constexpr int kUnitsPerSearchPage = 15;  // a page and its share of pictures
constexpr std::uint64_t kPlaceholderBytes = 1000;

// A page is downloaded beside its cached copy, which it replaces only once it has been read
// as the catalogue's answer: an error page or a cut transfer never costs the saved one.
constexpr char kDownloadedPage[] = ".new";

std::string DownloadedPagePath(const std::string& cachedPage) { return cachedPage + kDownloadedPage; }
std::string CachedPagePath(const std::string& downloaded) {
  return downloaded.substr(0, downloaded.size() - (sizeof kDownloadedPage - 1));
}

}  // namespace

std::string GetCatalogueBaseUrl(int store, const CSiteSettings& site) {
  std::string url;
  switch (store) {
    case 1: url = "http://" + site.catalogueHostEurope + "/onca/xml3?locale=uk&"; break;
    case 2: url = "http://" + site.catalogueHostEurope + "/onca/xml3?locale=de&"; break;
    default: url = "http://" + site.catalogueHostUs + "/onca/xml3?"; break;
  }
  return url + "t=" + site.associateTag + "&dev-t=" + site.developerToken + "&f=xml&mode=music&type=heavy&";
}

CCatalogueSearch::CCatalogueSearch(CAmazonXml& reader, IDownloadQueue& pages, IDownloadQueue& pictures,
                                   ISearchView& view, const CSiteSettings& site, const int& store)
    : reader_(reader), pageLoader_(pages), pictureLoader_(pictures), view_(view), site_(site), store_(store) {}

std::string CCatalogueSearch::BuildQueryUrl(const std::string& artist, int page) const {
  const std::string query =
      similarityMode_ ? "SimilaritySearch=" + EncodeQueryValue(artist) : "ArtistSearch=" + EncodeArtistQuery(artist);
  return GetCatalogueBaseUrl(store_, site_) + query + "&page=" + std::to_string(page);
}

std::string CCatalogueSearch::KeyQueryUrl(const std::string& key, int page) const {
  return GetCatalogueBaseUrl(store_, site_) + "ArtistSearch=" + EncodeQueryValue(key) + "&page=" + std::to_string(page);
}

bool CCatalogueSearch::StartSearch(const std::string& artist, bool reload, bool online) {
  const std::string key = MakeArtistKey(artist);
  const bool similarity = similarityMode_;
  reader_.Reset(key);
  view_.SetResults(nullptr);
  pageLoader_.SetAbort(false);
  pictureLoader_.SetAbort(false);
  largeCoversAsked_.clear();
  addressRefused_ = false;
  firstPageAnswered_ = false;
  // What earlier searches asked for still arrives, into the cache alone.
  for (Requests* requests : {&pageRequests_, &pictureRequests_}) {
    for (Request& request : *requests) request.stale = true;
  }

  const std::string firstPage = CacheFileName(artist, 1);
  if (!reload || !online) {
    std::vector<int> missingPages;
    if (ReadCachedPages(missingPages)) {
      EndCachedSearch();
      // A similarity search has one page: the total of its answer counts other pages.
      if (online) FetchMissing(similarity ? std::vector<int>() : missingPages);
      return true;
    }
    if (!online) return false;
    reader_.Reset(key);  // a page 1 that was no answer may have spent a retry
  }
  if (!QueuePage(BuildQueryUrl(artist, 1), firstPage, 1, Role::kPage)) {
    ReadyStep();
    return false;
  }
  pageLoader_.Start();
  return StartDownloading();
}

bool CCatalogueSearch::QueueRequest(IDownloadQueue& loader, Requests& requests, const std::string& url,
                                    const std::string& file, Role role, int page) {
  if (!loader.AddRequest(url, file)) return false;
  requests.push_back({file, role, page, false});
  return true;
}

bool CCatalogueSearch::QueuePage(const std::string& url, const std::string& cachedPage, int page, Role role) {
  const std::string file = DownloadedPagePath(cachedPage);
  // One left behind by a run that ended before reading it is no answer to this request.
  std::remove(file.c_str());
  return QueueRequest(pageLoader_, pageRequests_, url, file, role, page);
}

bool CCatalogueSearch::StartDownloading() {
  Progress(0);
  if (!versionCheckStarted_) {
    versionCheckStarted_ = true;
    if (!view_.StartVersionCheck()) return false;
  }
  return true;
}

// Page 1 must be there as an answer: one that cannot be read, or is not the catalogue's XML
// (an error page kept by an earlier version), counts as missing. Later pages are read up to
// the total of page 1, but never beyond what a downloaded search fetches, whatever that
// total claims; those that are not there as answers are noted as missing.
bool CCatalogueSearch::ReadCachedPages(std::vector<int>& missingPages) {
  const std::string key = reader_.GetArtistKey();
  const std::string firstPage = CacheFileNameOfKey(key, 1);
  if (!reader_.LoadAnswerFile(firstPage)) return false;
  if (!reader_.LastAnswerWasXml()) {
    std::remove(firstPage.c_str());
    return false;
  }
  totalPages_ = std::min(reader_.GetTotalPages(), kMaxPages);
  for (int page = 2; page <= totalPages_; ++page) {
    const std::string path = CacheFileNameOfKey(key, page);
    if (!reader_.LoadAnswerFile(path) || !reader_.LastAnswerWasXml()) missingPages.push_back(page);
  }
  return true;
}

bool CCatalogueSearch::EndCachedSearch() {
  view_.ClearCurrentAlbum();
  view_.OnSearchDone(reader_.GetAlbumList());
  view_.ShowReady();
  totalPages_ = 0;
  similarityMode_ = false;
  return true;
}

// A search cut short (a killed server, "Stop", a failed picture) left pages or medium covers
// out of the cache: the pages are fetched first, then the covers of every album.
void CCatalogueSearch::FetchMissing(const std::vector<int>& missingPages) {
  const std::string key = reader_.GetArtistKey();
  bool pagesQueued = false;
  for (int page : missingPages) {
    const std::string cached = CacheFileNameOfKey(key, page);
    if (Adopt(pageRequests_, DownloadedPagePath(cached), Role::kMissingPage) ||
        QueuePage(KeyQueryUrl(key, page), cached, page, Role::kMissingPage)) {
      pagesQueued = true;
    }
  }
  if (pagesQueued) {
    pageLoader_.Start();
  } else {
    QueuePictures(Role::kMissingPicture);
  }
}

bool CCatalogueSearch::SimilarSearch(const CAlbum* album) {
  if (!album) return false;
  similarityMode_ = true;
  return StartSearch(album->GetAsin(), false, true);
}

void CCatalogueSearch::OnDownloadComplete(const IDownloadQueue& finished) {
  if (&finished == &pictureLoader_) {
    OnPictureDone();
  } else {
    OnPageDone();
  }
}

void CCatalogueSearch::OnPageDone() {
  const std::string file = pageLoader_.CurrentFilePath();
  if (file.empty()) return;
  pageLoader_.FinishCurrent();
  const Request request = Take(pageRequests_, file, Role::kPage);
  if (request.stale) {
    KeepStalePage(file);
  } else if (request.role == Role::kMissingPage) {
    OnMissingPage(request);
  } else {
    OnSearchPage(request);
  }
}

// An answer for a search no longer on show still fills the cache; it is read by a reader of
// its own, since the search's reader holds the search on show.
void CCatalogueSearch::KeepStalePage(const std::string& file) const {
  CAmazonXml check;
  if (!pageLoader_.IsAborted() && check.LoadAnswerFile(file) && check.LastAnswerWasXml()) {
    files::MoveReplacing(file, CachedPagePath(file));
  }
  std::remove(file.c_str());
}

bool CCatalogueSearch::ReadDownloadedPage(const Request& request) {
  bool answered = false;
  // After "Stop", pages still finishing are not read.
  if (!pageLoader_.IsAborted()) {
    if (reader_.LoadAnswerFile(request.file)) {
      answered = reader_.LastAnswerWasXml();
      if (answered) files::MoveReplacing(request.file, CachedPagePath(request.file));
    } else if (request.page == 1) {
      // No answer at all (an error status, a failed transfer) is an error page too: page 1
      // is asked for once more.
      reader_.LoadAnswer({});
    }
  }
  std::remove(request.file.c_str());
  return answered;
}

// The page step of a downloaded search.
void CCatalogueSearch::OnSearchPage(const Request& request) {
  const bool answered = ReadDownloadedPage(request);
  if (answered && request.page == 1) firstPageAnswered_ = true;
  // A later page of a Reload that did not come: the saved one stands in.
  if (!answered && request.page > 1 && !pageLoader_.IsAborted()) reader_.LoadAnswerFile(CachedPagePath(request.file));

  if (totalPages_ == 0 && !similarityMode_) {
    totalPages_ = reader_.GetTotalPages();
    const std::string key = reader_.GetArtistKey();
    if (totalPages_ == -1) return EndDownloadedSearch();
    if (totalPages_ == -2) {
      // Not XML: page 1 once more, by the key. totalPages stays -2, so never a third time.
      if (!QueuePage(KeyQueryUrl(key, 1), CacheFileNameOfKey(key, 1), 1, Role::kPage)) return EndDownloadedSearch();
    } else {
      totalPages_ = std::min(totalPages_, kMaxPages);
      for (int page = 2; page <= totalPages_; ++page) {
        QueuePage(KeyQueryUrl(key, page), CacheFileNameOfKey(key, page), page, Role::kPage);
      }
    }
  }
  view_.SetResults(reader_.GetAlbumList());
  Progress(kUnitsPerPage);
  if (Outstanding(pageRequests_, Role::kPage)) return;
  if (!QueuePictures(Role::kPicture)) EndDownloadedSearch();
}

// A page a cached search lacked: its albums join the list on show.
void CCatalogueSearch::OnMissingPage(const Request& request) {
  if (ReadDownloadedPage(request)) view_.SetResults(reader_.GetAlbumList());
  if (!Outstanding(pageRequests_, Role::kMissingPage) && !pageLoader_.IsAborted()) {
    QueuePictures(Role::kMissingPicture);
  }
}

bool CCatalogueSearch::QueuePictures(Role role) {
  const CAlbumList* albums = reader_.GetAlbumList();
  if (!albums) return false;
  const std::int64_t now = FailedPictureClock();
  bool queued = false;
  for (const auto& album : *albums) {
    const std::string url = album->GetImageUrlMedium();
    if (url.empty()) continue;
    // The downloader refuses an address it cannot fetch and says so; an answer full of them
    // gets that message once, the rest are skipped.
    net::HttpTarget target;
    if (!net::SplitHttpUrl(url, target)) {
      if (addressRefused_) continue;
      addressRefused_ = true;
    }
    const std::string path = album->GetPictureFileName();
    // What a cached search lacks: not a cover that is there (or one the pages refused less than a
    // day ago), nor one that failed lately (until Reload), and one still on its way from an
    // earlier search is awaited, not asked for again.
    if (role == Role::kMissingPicture && (!IsPictureToFetch(path) || PictureFailedRecently(path, now) ||
                                          Adopt(pictureRequests_, path, role))) {
      continue;
    }
    if (QueueRequest(pictureLoader_, pictureRequests_, url, path, role, 0)) queued = true;
  }
  if (queued) pictureLoader_.Start();
  return queued;
}

void CCatalogueSearch::OnPictureDone() {
  const std::string file = pictureLoader_.CurrentFilePath();
  if (file.empty()) return;
  pictureLoader_.FinishCurrent();
  const Request request = Take(pictureRequests_, file, Role::kPicture);
  if (request.role == Role::kLargeCover) {
    // The Cover page of another search has no use for it; it stays in the cache.
    if (request.stale) return;
    Progress(1);
    view_.ShowReady();
    view_.ShowLargeCover(view_.CurrentAlbum());
    return;
  }
  const bool arrived = KeepMediumPicture(file);
  if (request.stale) return;
  if (request.role == Role::kMissingPicture) {
    // The cover on show has come: the pages that show the current album take it up.
    const CAlbum* current = view_.CurrentAlbum();
    if (arrived && current && current->GetPictureFileName() == file) view_.SetResults(reader_.GetAlbumList());
    return;
  }
  Progress(1);
  if (Outstanding(pictureRequests_, Role::kPicture)) return;
  view_.ShowReady();
  EndDownloadedSearch();
}

bool CCatalogueSearch::KeepMediumPicture(const std::string& path) {
  // A stopped transfer tells nothing of the cover.
  if (pictureLoader_.IsAborted()) return files::IsRegularFile(path);
  std::uint64_t size = 0;
  const bool there = files::FileSize(path, size);
  if (there && size >= kPlaceholderBytes) {
    ForgetFailedPicture(path);
    return true;
  }
  // The image servers answer a missing cover with a tiny placeholder.
  if (there) std::remove(path.c_str());
  RememberFailedPicture(path, FailedPictureClock());
  return false;
}

void CCatalogueSearch::EndDownloadedSearch() {
  if (!firstPageAnswered_ && !similarityMode_ && !pageLoader_.IsAborted() && ServeSavedAnswer()) return;
  ReadyStep();
  if (CAlbum* album = view_.CurrentAlbum()) view_.ReportPlayedTitle(album);
}

// A Reload that got no answer for page 1, not even on the second try, shows the saved answer
// and says so; it reports nothing, since nothing was downloaded. False when none is saved.
bool CCatalogueSearch::ServeSavedAnswer() {
  reader_.Reset(reader_.GetArtistKey());
  std::vector<int> missingPages;
  if (!ReadCachedPages(missingPages)) return false;
  EndCachedSearch();
  view_.ShowSavedAnswer();
  return true;
}

int CCatalogueSearch::ReadyStep() {
  view_.ClearCurrentAlbum();
  view_.OnSearchDone(reader_.GetAlbumList());
  view_.ShowReady();
  totalPages_ = 0;
  similarityMode_ = false;
  return 0;
}

void CCatalogueSearch::Stop() {
  pageLoader_.SetAbort(true);
  pictureLoader_.SetAbort(true);
}

int CCatalogueSearch::FetchLargeCover() {
  CAlbum* album = view_.CurrentAlbum();
  if (!album || view_.IsSearching()) return 0;
  const std::string large = album->GetLargePictureFileName();
  if (!IsPictureToFetch(large) || !files::IsRegularFile(album->GetPictureFileName())) return 0;
  // One that failed is not asked for again at every look of the Cover page.
  if (!largeCoversAsked_.insert(large).second) return 0;
  const std::string url = album->GetImageUrlLarge();
  if (url.empty()) return 0;
  // No search runs: a "Stop" before holds nothing back any longer.
  pictureLoader_.SetAbort(false);
  if (!QueueRequest(pictureLoader_, pictureRequests_, url, large, Role::kLargeCover, 0)) return 0;
  pictureLoader_.Start();
  Progress(0);
  return 1;
}

void CCatalogueSearch::Progress(int units) {
  progressUnits_ = units == 0 ? 0 : progressUnits_ + units;
  const int expected = totalPages_ * kUnitsPerSearchPage;
  int percent;
  if (totalPages_ == 0) {
    percent = progressUnits_ == 0 ? 0 : 100;
  } else {
    percent = std::clamp(progressUnits_ * 100 / expected, 0, 100);
  }
  char text[64];
  std::snprintf(text, sizeof text, "%s %d %%", "Downloading...", percent);
  view_.ShowProgress(text);
}

CCatalogueSearch::Request CCatalogueSearch::Take(Requests& requests, const std::string& file, Role role) {
  for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
    if (it->file != file) continue;
    const Request request = *it;
    requests.erase(std::next(it).base());
    return request;
  }
  return {file, role, 0, true};
}

bool CCatalogueSearch::Adopt(Requests& requests, const std::string& file, Role role) {
  for (Request& request : requests) {
    if (!request.stale || request.file != file) continue;
    request.stale = false;
    request.role = role;
    return true;
  }
  return false;
}

bool CCatalogueSearch::Outstanding(const Requests& requests, Role role) {
  return std::any_of(requests.begin(), requests.end(),
                     [role](const Request& request) { return !request.stale && request.role == role; });
}
