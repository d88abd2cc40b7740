#include "catalogue/search.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/files.h"
#include "catalogue/album.h"
#include "catalogue/answer_limits.h"
#include "catalogue/naming.h"
#include "catalogue/picture_cache.h"
#include "net/http_session.h"
#include "prefs/site_settings.h"

namespace {

constexpr int kMaxPages = answer_limits::kMaxPagesPerSearch;
constexpr int kUnitsPerPage = 6;
constexpr int kUnitsPerSearchPage = 15;  // a page and its share of pictures
constexpr std::uint64_t kPlaceholderBytes = 1000;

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
  reader_.Reset(key);
  view_.SetResults(nullptr);
  pageLoader_.SetAbort(false);
  pictureLoader_.SetAbort(false);
  largePicturePending_ = false;
  largeCoversAsked_.clear();
  healing_ = false;
  addressRefused_ = false;

  const std::string firstPage = CacheFileName(artist, 1);
  if (!reload || !online) {
    std::vector<int> missingPages;
    if (ReadCachedPages(missingPages)) {
      if (online && HealCachedSearch(missingPages)) return true;
      return EndCachedSearch();
    }
    if (!online) return false;
    reader_.Reset(key);  // a page 1 that was no answer may have spent a retry
  }
  if (!pageLoader_.IsIdle() || !pageLoader_.AddRequest(BuildQueryUrl(artist, 1), firstPage)) {
    ReadyStep();
    return false;
  }
  pageLoader_.Start();
  return StartDownloading();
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
  healing_ = false;
  return true;
}

// A search cut short (a killed server, "Stop", a failed picture) left pages or medium covers
// out of the cache: they are fetched now, while the albums read so far are shown, and the
// search ends through the ready step as a downloaded one does. False when nothing is missing
// or nothing could be queued.
bool CCatalogueSearch::HealCachedSearch(const std::vector<int>& missingPages) {
  if (!pageLoader_.IsIdle() || !pictureLoader_.IsIdle()) return false;
  const std::string key = reader_.GetArtistKey();
  healing_ = true;
  bool pagesQueued = false;
  if (!similarityMode_) {
    for (int page : missingPages) {
      if (pageLoader_.AddRequest(KeyQueryUrl(key, page), CacheFileNameOfKey(key, page))) pagesQueued = true;
    }
  }
  totalPages_ = std::max(totalPages_, 1);
  if (pagesQueued) {
    pageLoader_.Start();
  } else if (!reader_.GetAlbumList() || !QueuePictures()) {
    healing_ = false;
    return false;
  }
  view_.SetResults(reader_.GetAlbumList());
  return StartDownloading();
}

bool CCatalogueSearch::SimilarSearch(const CAlbum* album) {
  if (!album) return false;
  similarityMode_ = true;
  return StartSearch(album->GetAsin(), false, true);
}

// The page step. True: the finished request was not a page, or the search cannot go on.
bool CCatalogueSearch::OnCataloguePageDone() {
  noPictureQueued_ = false;
  if (pageLoader_.IsIdle()) return true;
  const std::string path = pageLoader_.CurrentFilePath();
  pageLoader_.FinishCurrent();
  // After "Stop" the pages still finishing are not read. A page that is not the catalogue's
  // XML (a server's error page) is read for what it tells, but not kept as an answer.
  if (!pageLoader_.IsAborted() && reader_.LoadAnswerFile(path) && !reader_.LastAnswerWasXml()) {
    std::remove(path.c_str());
  }

  if (totalPages_ == 0 && !similarityMode_) {
    totalPages_ = reader_.GetTotalPages();
    const std::string key = reader_.GetArtistKey();
    if (totalPages_ == -1) return true;
    if (totalPages_ == -2) {
      // Not XML: page 1 once more, by the key. totalPages stays -2, so never a third time.
      if (!pageLoader_.AddRequest(KeyQueryUrl(key, 1), CacheFileNameOfKey(key, 1))) return true;
    } else {
      totalPages_ = std::min(totalPages_, kMaxPages);
      for (int page = 2; page <= totalPages_; ++page) {
        pageLoader_.AddRequest(KeyQueryUrl(key, page), CacheFileNameOfKey(key, page));
      }
    }
  }
  view_.SetResults(reader_.GetAlbumList());
  Progress(kUnitsPerPage);
  if (!pageLoader_.IsIdle()) return false;

  const CAlbumList* albums = reader_.GetAlbumList();
  if (!albums) return true;
  QueuePictures();
  return false;
}

bool CCatalogueSearch::QueuePictures() {
  bool queued = false;
  for (const auto& album : *reader_.GetAlbumList()) {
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
    // A healing search fetches only the covers that are not there (and not known to be none),
    // and one refused by the pages only once it has been left alone for a day.
    if (healing_ && (!IsPictureToFetch(path) || placeholders_.count(path))) continue;
    if (pictureLoader_.AddRequest(url, path)) queued = true;
  }
  if (queued) {
    pictureLoader_.Start();
  } else {
    noPictureQueued_ = true;
  }
  return queued;
}

// Which downloader finished decides the step: a picture that arrives while a new search's
// first page is queued is never taken for that page.
void CCatalogueSearch::OnDownloadComplete(const IDownloadQueue& finished) {
  if (&finished == &pictureLoader_) {
    if (PictureStep()) EndOfSearch();
    return;
  }
  const bool pageStepOver = OnCataloguePageDone();
  if (noPictureQueued_) return EndOfSearch();
  // Pictures still on their way (a large cover) end the search when they are in.
  if (pageStepOver && pictureLoader_.IsIdle()) EndOfSearch();
}

// True when the last picture is in (or none was pending) and the search may end.
bool CCatalogueSearch::PictureStep() {
  if (pictureLoader_.IsIdle()) return true;
  const std::string path = pictureLoader_.CurrentFilePath();
  pictureLoader_.FinishCurrent();
  // The image servers answer a missing cover with a tiny placeholder; the large picture
  // is kept whatever its size, the Cover page decides what to show. Only the file's own
  // name tells them apart: the folders above it may hold "_B" too.
  const std::string name = path.substr(path.find_last_of("\\/") + 1);
  std::uint64_t size = 0;
  if (files::FileSize(path, size) && size < kPlaceholderBytes && name.find("_B") == std::string::npos) {
    std::remove(path.c_str());
    placeholders_.insert(path);
  }
  Progress(1);
  // The pages of a search started since then are still coming: it is not over.
  if (!pictureLoader_.IsIdle() || !pageLoader_.IsIdle()) return false;
  view_.ShowReady();
  return true;
}

void CCatalogueSearch::EndOfSearch() {
  noPictureQueued_ = false;
  if (largePicturePending_) {
    view_.ShowLargeCover(view_.CurrentAlbum());
    return;
  }
  ReadyStep();
  if (CAlbum* album = view_.CurrentAlbum()) view_.ReportPlayedTitle(album);
}

int CCatalogueSearch::ReadyStep() {
  view_.ClearCurrentAlbum();
  view_.OnSearchDone(reader_.GetAlbumList());
  view_.ShowReady();
  totalPages_ = 0;
  similarityMode_ = false;
  healing_ = false;
  return 0;
}

int CCatalogueSearch::FetchLargeCover() {
  CAlbum* album = view_.CurrentAlbum();
  if (!album || view_.IsSearching()) return 0;
  const std::string large = album->GetLargePictureFileName();
  if (!IsPictureToFetch(large) || !files::IsRegularFile(album->GetPictureFileName())) return 0;
  // One that failed is not asked for again at every look of the Cover page.
  if (!largeCoversAsked_.insert(large).second) return 0;
  largePicturePending_ = true;
  const std::string url = album->GetImageUrlLarge();
  if (url.empty() || !pictureLoader_.AddRequest(url, large)) return 0;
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
