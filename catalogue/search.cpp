#include "catalogue/search.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/files.h"
#include "catalogue/album.h"
#include "catalogue/naming.h"
#include "prefs/site_settings.h"

namespace {

constexpr int kMaxPages = 9;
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
  reader_.Reset(MakeArtistKey(artist));
  view_.SetResults(nullptr);
  pageLoader_.SetAbort(false);
  pictureLoader_.SetAbort(false);
  largePicturePending_ = false;
  largeCoversAsked_.clear();

  const std::string firstPage = CacheFileName(artist, 1);
  // An empty answer is no answer: it is fetched again.
  std::uint64_t size = 0;
  const bool cached = files::FileSize(firstPage, size) && size > 0;
  if (cached && (!reload || !online)) return LoadCachedPages(artist);
  if (!online) return false;
  if (!pageLoader_.IsIdle() || !pageLoader_.AddRequest(BuildQueryUrl(artist, 1), firstPage)) {
    ReadyStep();
    return false;
  }
  pageLoader_.Start();
  Progress(0);
  if (!versionCheckStarted_) {
    versionCheckStarted_ = true;
    if (!view_.StartVersionCheck()) return false;
  }
  return true;
}

bool CCatalogueSearch::LoadCachedPages(const std::string& artist) {
  reader_.LoadAnswerFile(CacheFileName(artist, 1));
  totalPages_ = reader_.GetTotalPages();
  // No cap here: every page up to the total of page 1 is tried; missing ones add nothing.
  for (int page = 2; page <= totalPages_; ++page) reader_.LoadAnswerFile(CacheFileName(artist, page));
  view_.ClearCurrentAlbum();
  view_.OnSearchDone(reader_.GetAlbumList());
  view_.ShowReady();
  totalPages_ = 0;
  similarityMode_ = false;
  return true;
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
  // After "Stop" the pages still finishing are not read.
  if (!pageLoader_.IsAborted()) reader_.LoadAnswerFile(path);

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

void CCatalogueSearch::QueuePictures() {
  bool queued = false;
  for (const auto& album : *reader_.GetAlbumList()) {
    const std::string url = album->GetImageUrlMedium();
    if (!url.empty() && pictureLoader_.AddRequest(url, album->GetPictureFileName())) queued = true;
  }
  if (queued) {
    pictureLoader_.Start();
  } else {
    noPictureQueued_ = true;
  }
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
  return 0;
}

int CCatalogueSearch::FetchLargeCover() {
  CAlbum* album = view_.CurrentAlbum();
  if (!album || view_.IsSearching()) return 0;
  const std::string large = album->GetLargePictureFileName();
  if (files::IsRegularFile(large) || !files::IsRegularFile(album->GetPictureFileName())) return 0;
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
