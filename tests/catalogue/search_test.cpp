// The search flow against a loader that behaves like the download worker: requests are put
// at the head, the head is served first, and every finished request runs the completion.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "base/files.h"
#include "catalogue/album.h"
#include "catalogue/answer_limits.h"
#include "catalogue/failed_pictures.h"
#include "catalogue/naming.h"
#include "catalogue/picture_cache.h"
#include "catalogue/search.h"
#include "prefs/site_settings.h"
#include "tests/catalogue/answer_builder.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

using Album = testing_support::AnswerAlbum;
using testing_support::MakeAnswer;

// Address -> body; nothing when the transfer fails.
using Serve = std::function<std::optional<std::string>(const std::string&)>;

// Serves requests from a function, head first, like the download worker: a body replaces the
// request's file only when it arrived, so a failed transfer leaves the file as it was.
class Loader : public IDownloadQueue {
 public:
  explicit Loader(Serve serve) : serve_(std::move(serve)) {}

  // The request goes in front, so the newest request is served first. That is why later pages
  // arrive in reverse order. requested logs only accepted addresses, in the order they were added.
  bool AddRequest(const std::string& url, const std::string& path) override {
    // As the downloader: an address it cannot fetch is refused (with a message), and a folder
    // can never become a file.
    if (url.rfind("http://", 0) != 0) return ++refused, false;
    // A missing target folder, or a target that is itself a folder, is turned down without
    // counting as a refusal.
    if (!fs::is_directory(fs::path(path).parent_path()) || fs::is_directory(path)) return false;
    queue_.push_front({url, path});
    requested.push_back(url);
    return true;
  }
  // Only marks the worker running. Nothing is served until ServeOne is called.
  void Start() override { running_ = true; }
  std::string CurrentFilePath() const override { return queue_.empty() ? "" : queue_.front().second; }
  bool FinishCurrent() override {
    if (queue_.empty()) return false;
    queue_.pop_front();
    return true;
  }
  void SetAbort(bool abort) override { aborted_ = abort; }
  bool IsAborted() const override { return aborted_; }

  // Serves the head request while the worker runs; false when there is nothing to do.
  bool ServeOne(CCatalogueSearch& search) {
    // Assigns false and returns it: the worker stops when it has nothing queued.
    if (!running_ || queue_.empty()) return running_ = false;
    // When aborted the file is left as it was, but the completion still runs, so the search sees a
    // transfer that produced nothing.
    if (!aborted_) {
      if (const std::optional<std::string> body = serve_(queue_.front().first)) WriteFileBytes(queue_.front().second, *body);
    }
    search.OnDownloadComplete(*this);
    // The completion may have queued more, so the worker stops only if the queue is still empty
    // after it.
    if (queue_.empty()) running_ = false;
    return true;
  }

  std::vector<std::string> requested;
  // Counts only addresses turned down for not being http.
  int refused = 0;

 private:
  Serve serve_;
  std::deque<std::pair<std::string, std::string>> queue_;
  bool running_ = false;
  bool aborted_ = false;
};

// Records every call. searching starts true and only OnSearchDone clears it, so a test sets it to
// true before a search to see whether that search ended.
class View : public ISearchView {
 public:
  void SetResults(const CAlbumList* albums) override {
    ++results;
    shownSize = albums ? albums->size() : 0;
  }
  void OnSearchDone(const CAlbumList* albums) override {
    ++done;
    finalSize = albums ? albums->size() : 0;
    searching = false;
    // The front of the final list becomes current. The list is newest first, so this is the album
    // read last.
    if (albums) current = albums->front().get();
  }
  CAlbum* CurrentAlbum() const override { return current; }
  void ClearCurrentAlbum() override { current = nullptr; }
  bool IsSearching() const override { return searching; }
  void ShowReady() override { captions.push_back("Corvantis - Ready"); }
  void ShowSavedAnswer() override { captions.push_back("saved answer"); }
  void ShowProgress(const std::string& text) override { captions.push_back(text); }
  void ShowLargeCover(CAlbum* album) override { largeCovers.push_back(album); }
  void ReportPlayedTitle(CAlbum* album) override { reported.push_back(album->GetAsin()); }
  bool StartVersionCheck() override { return ++versionChecks, true; }

  // captions logs every caption in the order shown. reported holds the ASIN of each album reported
  // as played.
  std::vector<std::string> captions, reported;
  std::vector<CAlbum*> largeCovers;
  CAlbum* current = nullptr;
  bool searching = true;
  int done = 0, results = 0, versionChecks = 0;
  size_t finalSize = 0, shownSize = 0;
};

// Mirrors the default relative layout, cache/letter/name, for files the tests look for directly.
std::string CachePath(const std::string& folder, const std::string& name) {
  return std::string("cache") + files::kPathSeparator + folder + files::kPathSeparator + name;
}

// Each test runs in a fresh temporary directory made current, so the relative "cache" folder lands
// inside it. Member order matters. cd_ needs dir_. The loaders call answers_ and pictureBodies_
// through this, so a test can swap either body later. search_ is built last because it refers to
// all the others.
class SearchTest : public ::testing::Test {
 protected:
  // Runs both workers until neither has anything left.
  void Drain() {
    // Pages take priority: the || means pictures are served only when the page worker has nothing
    // to do.
    while (pages_.ServeOne(search_) || pictures_.ServeOne(search_)) {
    }
  }
  // ASINs are the prefix plus an index, so "B0000" with 3 gives B00000 to B00002. The picture
  // address is the given base plus the ASIN, or empty when no base is given.
  static std::vector<Album> Albums(const std::string& prefix, int count, const std::string& picture = "") {
    std::vector<Album> out;
    for (int i = 0; i < count; ++i) {
      const std::string asin = prefix + std::to_string(i);
      out.push_back({asin, "Title " + asin, "The Beatles", picture.empty() ? "" : picture + asin});
    }
    return out;
  }
  // Takes the text after the last "&page=", whose length is 6: "...&page=3" gives "3".
  static std::string Page(const std::string& url) { return url.substr(url.rfind("&page=") + 6); }

  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir cd_{dir_.path()};
  CSiteSettings site_;
  int store_ = 0;
  Serve answers_;
  // The bodies sit on the size line the search uses for placeholders: 999 bytes is below it, 1000
  // is at it and 4000 is above it.
  Serve pictureBodies_ = [](const std::string& url) -> std::optional<std::string> {
    if (url.find("tiny") != std::string::npos) return std::string(999, 'p');
    if (url.find("edge") != std::string::npos) return std::string(1000, 'p');
    return std::string(4000, 'p');
  };
  Loader pages_{[this](const std::string& u) { return answers_(u); }};
  Loader pictures_{[this](const std::string& u) { return pictureBodies_(u); }};
  View view_;
  CAmazonXml reader_;
  CCatalogueSearch search_{reader_, pages_, pictures_, view_, site_, store_};
};

// Store 0 and the out-of-range -1 give the same base. Stores 1 and 2 differ only in their locale.
// Because the query uses the artist-query encoding, "Theatre" loses its leading "the".
TEST_F(SearchTest, QueryAddressesFollowTheStoreAndTheSearchKind) {
  CSiteSettings site;
  EXPECT_EQ(GetCatalogueBaseUrl(0, site),
            "http://xml.amazon.com/onca/xml3?t=corvantis03-20&dev-t=XBRW7TT3QHNMU&f=xml&mode=music&type=heavy&");
  EXPECT_EQ(GetCatalogueBaseUrl(-1, site), GetCatalogueBaseUrl(0, site));
  EXPECT_EQ(GetCatalogueBaseUrl(1, site).substr(0, 50), "http://xml-eu.amazon.com/onca/xml3?locale=uk&t=cor");
  EXPECT_EQ(GetCatalogueBaseUrl(2, site).substr(0, 50), "http://xml-eu.amazon.com/onca/xml3?locale=de&t=cor");
  const std::string url = search_.BuildQueryUrl("Theatre of Tragedy", 3);
  EXPECT_EQ(url.substr(url.find("type=heavy&")), "type=heavy&ArtistSearch=atre%20of%20tragedy&page=3");
}

// The second search differs only in letter case. It maps to the same key and cache file, so it
// ends at once with no request. Reload downloads again and rewrites the file, while the version
// check still runs only once.
TEST_F(SearchTest, ASecondSearchIsServedFromTheCacheAndReloadDownloadsAgain) {
  answers_ = [](const std::string&) { return MakeAnswer(1, Albums("B0000", 3)); };
  ASSERT_TRUE(search_.StartSearch("The Beatles", false, true));
  Drain();
  const std::string cached = CachePath("b", "beatles_1.cv");
  EXPECT_TRUE(fs::exists(cached));
  EXPECT_EQ(pages_.requested.size(), 1u);
  EXPECT_EQ(view_.finalSize, 3u);
  EXPECT_EQ(view_.versionChecks, 1);

  ASSERT_TRUE(search_.StartSearch("the beatles", false, true));
  EXPECT_EQ(pages_.requested.size(), 1u) << "no request for a cached search";
  EXPECT_EQ(view_.done, 2);
  EXPECT_EQ(view_.finalSize, 3u);
  EXPECT_EQ(view_.captions.back(), "Corvantis - Ready");

  answers_ = [](const std::string&) { return MakeAnswer(1, Albums("B0001", 5)); };
  ASSERT_TRUE(search_.StartSearch("The Beatles", true, true));
  Drain();
  EXPECT_EQ(pages_.requested.size(), 2u);
  EXPECT_EQ(view_.finalSize, 5u);
  EXPECT_NE(ReadFileBytes(cached).find("B00014"), std::string::npos) << "the cache file is rewritten";
  EXPECT_EQ(view_.versionChecks, 1) << "the version check runs once per run";
}

TEST_F(SearchTest, LaterPagesGoByTheKeyNewestFirstAndStopAtNine) {
  // Every page claims 25 pages, but a search fetches nine at most.
  answers_ = [](const std::string& url) { return MakeAnswer(25, Albums("P" + Page(url) + "-", 10)); };
  ASSERT_TRUE(search_.StartSearch("Pink Floyd", false, true));
  Drain();
  // Page 1 uses the encoded query, "pink%20floyd". Pages 2 to 9 use the key, "pinkfloyd".
  ASSERT_EQ(pages_.requested.size(), 9u);
  EXPECT_NE(pages_.requested[0].find("ArtistSearch=pink%20floyd&page=1"), std::string::npos);
  EXPECT_NE(pages_.requested[1].find("ArtistSearch=pinkfloyd&page=2"), std::string::npos);
  EXPECT_NE(pages_.requested[8].find("ArtistSearch=pinkfloyd&page=9"), std::string::npos);
  EXPECT_EQ(view_.finalSize, 90u);
  // 1 empty list at the start plus 9 pages gives 10.
  EXPECT_EQ(view_.results, 10) << "the empty start, then one list per page";
  // Pages 9 down to 2 were served after page 1, so page 2's albums were read last.
  EXPECT_EQ(view_.current->GetAsin().substr(0, 3), "P2-");

  // From the cache no more pages are read than a downloaded search fetches, whatever total
  // page 1 claims: a page 12 lying there is not looked at.
  WriteFileBytes(CacheFileName("Pink Floyd", 12), MakeAnswer(25, Albums("X", 4)));
  ASSERT_TRUE(search_.StartSearch("Pink Floyd", false, true));
  EXPECT_EQ(view_.finalSize, 90u);
  EXPECT_EQ(pages_.requested.size(), 9u);
}

// The answer's header comes before its albums, so the offset of "<TotalPages>0" found in an empty
// answer also holds in the ten-album one. 13 is the length of "<TotalPages>0". The search runs
// offline with only page 1 cached, so it reads that page alone.
TEST_F(SearchTest, ACachedPageClaimingEveryPageThereIsIsReadLikeAnyOther) {
  for (const std::string total : {"2147483647", "999999"}) {
    WriteFileBytes(CacheFileName("Pink Floyd", 1), MakeAnswer(0, Albums("P1-", 10)).replace(
                                                     MakeAnswer(0, {}).find("<TotalPages>0"), 13, "<TotalPages>" + total));
    ASSERT_TRUE(search_.StartSearch("Pink Floyd", false, false)) << total;
    EXPECT_EQ(view_.finalSize, 10u) << total;
  }
}

// A page that is not XML is retried once, by the key "beatles" rather than the encoded query. The
// search then ends empty and shows Ready.
TEST_F(SearchTest, AnErrorPageForPageOneIsAskedForOnceMoreByTheKey) {
  answers_ = [](const std::string&) { return std::string("<html><body>Internal error</body></html>"); };
  search_.StartSearch("The Beatles", false, true);
  Drain();
  ASSERT_EQ(pages_.requested.size(), 2u);
  EXPECT_NE(pages_.requested[1].find("ArtistSearch=beatles&page=1"), std::string::npos);
  EXPECT_EQ(view_.done, 1);
  EXPECT_EQ(view_.finalSize, 0u);
  EXPECT_EQ(view_.captions.back(), "Corvantis - Ready");
}

// Page 1 claims 3 pages. After it is served both workers abort, so pages 2 and 3 and every cover
// fail. None of the failed covers is written.
TEST_F(SearchTest, ACachedSearchEndsAtOnceAndFetchesWhatACutSearchLeftOutBehindIt) {
  std::vector<Album> page1 = Albums("A1-", 10, "http://img/");
  page1[3].picture = "http://img/tiny";  // an album without a cover: a placeholder comes
  answers_ = [&](const std::string& url) {
    return Page(url) == "1" ? MakeAnswer(3, page1) : MakeAnswer(3, Albums("A" + Page(url) + "-", 10, "http://img/"));
  };
  search_.StartSearch("The Beatles", false, true);
  // Page 1 queues pages 2 and 3, and page 3 sits at the head.
  pages_.ServeOne(search_);  // page 1 in, pages 3 and 2 queued; then the server is gone
  pages_.SetAbort(true);
  pictures_.SetAbort(true);
  Drain();
  ASSERT_EQ(view_.finalSize, 10u);
  ASSERT_EQ(pages_.requested.size(), 3u);
  EXPECT_FALSE(fs::exists(CachePath("b", "A1-0.cv")));
  const size_t picturesBefore = pictures_.requested.size();
  const size_t reportsBefore = view_.reported.size();

  // The next search ends at once with the ten albums, as a cached one does; the two missing
  // pages (by the key), then every cover, come behind it and show as they arrive.
  view_.searching = true;
  ASSERT_TRUE(search_.StartSearch("The Beatles", false, true));
  EXPECT_EQ(view_.done, 2) << "ended at once";
  EXPECT_FALSE(view_.searching);
  EXPECT_EQ(view_.finalSize, 10u);
  EXPECT_EQ(view_.captions.back(), "Corvantis - Ready");
  const size_t captions = view_.captions.size();
  Drain();
  ASSERT_EQ(pages_.requested.size(), 5u);
  EXPECT_NE(pages_.requested[3].find("ArtistSearch=beatles&page=2"), std::string::npos);
  EXPECT_NE(pages_.requested[4].find("ArtistSearch=beatles&page=3"), std::string::npos);
  // Ten cached albums plus ten from each of the two fetched pages gives 30.
  EXPECT_EQ(view_.shownSize, 30u) << "the arrivals are shown";
  // Thirty covers, the tiny placeholder among them.
  EXPECT_EQ(pictures_.requested.size(), picturesBefore + 30);
  EXPECT_EQ(view_.done, 2) << "no end of search again";
  EXPECT_EQ(view_.reported.size(), reportsBefore) << "no report";
  EXPECT_EQ(view_.versionChecks, 1);
  EXPECT_EQ(view_.captions.size(), captions) << "no progress either";

  // A cover that failed since is fetched alone; the placeholder is not asked for again.
  fs::remove(CachePath("b", "A2-5.cv"));
  ASSERT_TRUE(search_.StartSearch("The Beatles", false, true));
  EXPECT_EQ(view_.finalSize, 30u);
  Drain();
  EXPECT_EQ(pages_.requested.size(), 5u);
  ASSERT_EQ(pictures_.requested.size(), picturesBefore + 31);
  EXPECT_EQ(pictures_.requested.back(), "http://img/A2-5");

  // Nothing missing: served from the cache alone.
  ASSERT_TRUE(search_.StartSearch("The Beatles", false, true));
  Drain();
  EXPECT_EQ(view_.done, 4);
  EXPECT_EQ(pages_.requested.size(), 5u);
  EXPECT_EQ(pictures_.requested.size(), picturesBefore + 31);

  // Offline it shows what there is and fetches nothing.
  fs::remove(CacheFileName("The Beatles", 2));
  ASSERT_TRUE(search_.StartSearch("The Beatles", false, false));
  Drain();
  EXPECT_EQ(view_.finalSize, 20u);
  EXPECT_EQ(pages_.requested.size(), 5u);
}

// Beatles pages claim 3 in all and Pink Floyd pages claim 1. The stop leaves pages 2 and 3
// unfetched.
TEST_F(SearchTest, PagesACachedSearchLackedStillFillTheCacheWhenAnotherSearchFollows) {
  answers_ = [](const std::string& url) {
    const bool floyd = url.find("floyd") != std::string::npos;
    return MakeAnswer(floyd ? 1 : 3, Albums((floyd ? "F" : "A") + Page(url) + "-", 10, "http://img/"));
  };
  search_.StartSearch("The Beatles", false, true);
  pages_.ServeOne(search_);  // page 1 in, then "Stop"
  search_.Stop();
  Drain();
  // Page 1 comes from the cache, and pages 2 and 3 are requested again, making 5 requests in all.
  ASSERT_TRUE(search_.StartSearch("The Beatles", false, true));  // pages 2 and 3 queued behind it
  ASSERT_EQ(pages_.requested.size(), 5u);
  const size_t pictures = pictures_.requested.size();

  // The new page is queued at the head and served first. The Beatles pages behind it still reach
  // the cache, but their albums are not shown and their covers are not fetched.
  ASSERT_TRUE(search_.StartSearch("Pink Floyd", false, true));
  Drain();
  EXPECT_EQ(view_.finalSize, 10u) << "only the new search's albums";
  EXPECT_EQ(view_.current->GetAsin().substr(0, 1), "F");
  EXPECT_EQ(pictures_.requested.size(), pictures + 10) << "only the new search's covers";
  EXPECT_TRUE(fs::exists(CacheFileName("The Beatles", 2)));
  EXPECT_TRUE(fs::exists(CacheFileName("The Beatles", 3)));
  ASSERT_TRUE(search_.StartSearch("The Beatles", false, true));
  EXPECT_EQ(view_.finalSize, 30u);
  // Only the Pink Floyd page was added, so the Beatles search is now served entirely from the
  // cache.
  EXPECT_EQ(pages_.requested.size(), 6u);
}

// The real answer of an artist search, every cover of which fails: once noted, a search of the
// artist from the cache makes no request at all, in this run and the next, for a day.
TEST_F(SearchTest, CoversThatFailedAreLeftAloneForADayUntilReload) {
  const std::string answer = testing_support::SharedTestData("catalogue-v3/netamazon-music-artist-heavy-1.xml");
  if (answer.empty()) GTEST_SKIP() << "shared test data absent: catalogue-v3";
  answers_ = [&](const std::string&) { return ReadFileBytes(answer); };
  int served = 0;
  pictureBodies_ = [&](const std::string&) -> std::optional<std::string> {
    // Odd-numbered requests fail and even-numbered ones get a placeholder, so none of the six
    // covers is kept.
    if (++served % 2) return std::nullopt;  // the transfer fails, or an error answer
    return std::string(43, 'g');            // the placeholder of an album without a cover
  };
  ASSERT_TRUE(search_.StartSearch("Zwan", false, true));
  Drain();
  ASSERT_EQ(view_.finalSize, 6u);
  ASSERT_EQ(pictures_.requested.size(), 6u);
  const auto requests = [&] { return pages_.requested.size() + pictures_.requested.size(); };
  const size_t before = requests();

  view_.searching = true;
  ASSERT_TRUE(search_.StartSearch("zwan", false, true));
  Drain();
  EXPECT_EQ(requests(), before) << "not one request";
  EXPECT_FALSE(view_.searching) << "the button reads Search";
  EXPECT_EQ(view_.finalSize, 6u);
  EXPECT_EQ(view_.captions.back(), "Corvantis - Ready");

  // The next run knows it too: the memory is in the cache folder.
  CCatalogueSearch nextRun{reader_, pages_, pictures_, view_, site_, store_};
  ASSERT_TRUE(nextRun.StartSearch("Zwan", false, true));
  Drain();
  EXPECT_EQ(requests(), before);

  // A day later the cover is asked for again; a cover that comes ends its note.
  const std::string picture = reader_.GetAlbumList()->front()->GetPictureFileName();
  const std::string address = reader_.GetAlbumList()->front()->GetImageUrlMedium();
  // Backdating the note by exactly the rest period ends it: a note holds only while less than that
  // period has passed.
  RememberFailedPicture(picture, FailedPictureClock() - kFailedPictureRestSeconds);
  pictureBodies_ = [](const std::string&) { return std::string(4000, 'p'); };
  ASSERT_TRUE(search_.StartSearch("Zwan", false, true));
  Drain();
  ASSERT_EQ(requests(), before + 1);
  EXPECT_EQ(pictures_.requested.back(), address);
  EXPECT_TRUE(fs::exists(picture));

  // Reload asks for every cover again.
  ASSERT_TRUE(search_.StartSearch("Zwan", true, true));
  Drain();
  // The 6 original requests, the 1 retry and the 6 asked for again by Reload.
  EXPECT_EQ(pictures_.requested.size(), 6u + 1 + 6);
  ASSERT_TRUE(search_.StartSearch("Zwan", false, true));
  Drain();
  EXPECT_EQ(pictures_.requested.size(), 13u) << "every cover is there now";
}

// The note is a file named after the picture with "_F" added, holding a decimal time in seconds.
// It holds from that time until just before that time plus kFailedPictureRestSeconds. A time
// before the note, non-digits, an empty note and a number too large to read all count as no note.
TEST(FailedPictures, ANoteHoldsForADayAndOnlyWhenItReads) {
  testing_support::TempDir dir;
  const std::string picture = (dir.path() / "B0001.cv").string();
  const std::int64_t now = 1800000000;
  EXPECT_FALSE(PictureFailedRecently(picture, now));
  RememberFailedPicture(picture, now - 10);
  EXPECT_TRUE(fs::exists(dir.path() / "B0001_F.cv")) << "beside the picture, named as a cache file";
  EXPECT_FALSE(fs::exists(picture));
  const struct {
    const char* note;
    std::int64_t at;
    bool holds;
  } cases[] = {
      {"1800000000", now, true},
      {"1800000000", now + kFailedPictureRestSeconds - 1, true},
      {"1800000000", now + kFailedPictureRestSeconds, false},
      {"1800000000", now - 1, false},  // a clock put back
      {"18000x0000", now, false},
      {"", now, false},
      {"99999999999999999999999999999999999", now, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.note) + " at " + std::to_string(c.at));
    WriteFileBytes((dir.path() / "B0001_F.cv").string(), c.note);
    EXPECT_EQ(PictureFailedRecently(picture, c.at), c.holds);
  }
  ForgetFailedPicture(picture);
  EXPECT_FALSE(fs::exists(dir.path() / "B0001_F.cv"));
}

// One cover arrives before the stop and nine are left.
TEST_F(SearchTest, StopEndsTheFetchingOfWhatACachedSearchLacks) {
  answers_ = [](const std::string&) { return MakeAnswer(1, Albums("S", 10, "http://img/")); };
  search_.StartSearch("The Beatles", false, true);
  pages_.ServeOne(search_);
  pictures_.ServeOne(search_);  // one cover in, then "Stop"
  search_.Stop();
  Drain();
  ASSERT_EQ(view_.done, 1);
  const size_t requested = pictures_.requested.size();

  ASSERT_TRUE(search_.StartSearch("The Beatles", false, true));
  // The nine covers the stop left out are fetched when the same artist is searched again.
  ASSERT_EQ(pictures_.requested.size(), requested + 9) << "the nine covers the stop left out";
  pictures_.ServeOne(search_);
  search_.Stop();
  Drain();
  size_t covers = 0;
  // Counts the files whose names start with 'S', which are the covers. The page file,
  // beatles_1.cv, starts with 'b'.
  for (const auto& entry : fs::directory_iterator(CachePath("b", ""))) covers += entry.path().filename().string()[0] == 'S';
  EXPECT_EQ(covers, 2u) << "no cover after the stop";
  EXPECT_EQ(view_.done, 2);
  ASSERT_TRUE(search_.StartSearch("The Beatles", false, true));
  // One more cover arrived, so eight are left. The stopped covers are asked for again, not noted
  // as failed.
  EXPECT_EQ(pictures_.requested.size(), requested + 9 + 8) << "a stopped cover is no failed one";
}

TEST_F(SearchTest, ALargeCoverAskedForAfterAStopIsServed) {
  answers_ = [](const std::string& url) { return MakeAnswer(2, Albums("L" + Page(url), 3, "http://img/")); };
  search_.StartSearch("The Beatles", false, true);
  Drain();
  // Each page claims 2 in all. The stop lands with page 2 still queued.
  search_.StartSearch("The Beatles", true, true);  // Reload, stopped once its first page is in
  pages_.ServeOne(search_);
  search_.Stop();
  Drain();
  ASSERT_EQ(view_.done, 2);
  ASSERT_NE(view_.current, nullptr);
  // 1 here means a large cover was asked for. The following checks show it is served, shown and
  // written even though the search had stopped.
  ASSERT_EQ(search_.FetchLargeCover(), 1);
  Drain();
  EXPECT_TRUE(fs::exists(view_.current->GetLargePictureFileName()));
  ASSERT_EQ(view_.largeCovers.size(), 1u);
  EXPECT_EQ(view_.largeCovers[0], view_.current);
  // Showing the large cover does not end the search again.
  EXPECT_EQ(view_.done, 2);
}

TEST_F(SearchTest, ALargeCoverThatArrivesAfterACachedSearchEndsNothing) {
  answers_ = [](const std::string&) { return MakeAnswer(1, Albums("L", 3, "http://img/")); };
  search_.StartSearch("The Beatles", false, true);
  Drain();
  ASSERT_EQ(search_.FetchLargeCover(), 1);
  const std::string large = view_.current->GetLargePictureFileName();
  // The large cover is still queued behind this cached search, which has already ended.
  ASSERT_TRUE(search_.StartSearch("The Beatles", false, true));  // from the cache, at once
  ASSERT_EQ(view_.done, 2);
  CAlbum* chosen = reader_.GetAlbumList()->back().get();  // the user picks another album
  view_.current = chosen;
  const size_t reports = view_.reported.size();
  // Serves the large cover asked for before the cached search.
  ASSERT_TRUE(pictures_.ServeOne(search_));
  EXPECT_TRUE(fs::exists(large)) << "kept in the cache";
  EXPECT_EQ(view_.done, 2) << "no end of search";
  EXPECT_EQ(view_.current, chosen);
  EXPECT_EQ(view_.reported.size(), reports);
  EXPECT_TRUE(view_.largeCovers.empty());
}

// Reload with the catalogue out of reach or answering with an error: the saved page 1 stays
// byte for byte, its albums are shown, and the caption says so.
TEST_F(SearchTest, AReloadThatGetsNoAnswerKeepsAndShowsTheSavedOne) {
  // Each failure case runs a Reload after a real answer has been cached. The saved page must
  // survive byte for byte, and its six albums must be shown with the "saved answer" caption.
  const std::string answer = testing_support::SharedTestData("catalogue-v3/netamazon-music-artist-heavy-1.xml");
  if (answer.empty()) GTEST_SKIP() << "shared test data absent: catalogue-v3";
  const std::vector<std::pair<std::string, Serve>> cases = {
      {"an error page", [](const std::string&) { return std::string("<html><body>Internal error</body></html>"); }},
      {"an error status or a failed transfer", [](const std::string&) { return std::nullopt; }},
      {"an empty answer", [](const std::string&) { return std::string(); }},
  };
  answers_ = [&](const std::string&) { return ReadFileBytes(answer); };
  ASSERT_TRUE(search_.StartSearch("Zwan", false, true));
  Drain();
  const std::string page = CacheFileName("Zwan", 1);
  const std::string saved = ReadFileBytes(page);
  for (const auto& [name, serve] : cases) {
    SCOPED_TRACE(name);
    answers_ = serve;
    const size_t before = pages_.requested.size(), reports = view_.reported.size();
    view_.searching = true;
    ASSERT_TRUE(search_.StartSearch("Zwan", true, true));
    Drain();
    EXPECT_EQ(pages_.requested.size(), before + 2) << "page 1 and its one retry";
    EXPECT_EQ(ReadFileBytes(page), saved);
    EXPECT_FALSE(view_.searching);
    EXPECT_EQ(view_.finalSize, 6u);
    EXPECT_EQ(view_.captions.back(), "saved answer");
    EXPECT_EQ(view_.reported.size(), reports);
    // The six covers and page 1 make seven entries. No failed body, note or other file may be left
    // in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(page).parent_path()), fs::directory_iterator()), 1 + 6)
        << "page 1 and the six covers, nothing else";
  }
  // A Reload that is answered replaces the page and ends as a downloaded search.
  answers_ = [](const std::string&) { return MakeAnswer(1, Albums("Z", 2)); };
  ASSERT_TRUE(search_.StartSearch("Zwan", true, true));
  Drain();
  EXPECT_EQ(view_.finalSize, 2u);
  EXPECT_EQ(view_.captions.back(), "Corvantis - Ready");
  EXPECT_NE(ReadFileBytes(page), saved);
}

// The first search makes two requests, page 1 and its retry, and keeps neither. A non-XML page
// already lying in the cache is not used either, and it is replaced by the fetched XML page.
TEST_F(SearchTest, AnAnswerThatIsNotXmlIsNeverKeptAsAPage) {
  answers_ = [](const std::string&) { return std::string("<html><body>Internal error</body></html>"); };
  search_.StartSearch("The Beatles", false, true);
  Drain();
  ASSERT_EQ(pages_.requested.size(), 2u) << "page 1 and its one retry";
  EXPECT_FALSE(fs::exists(CacheFileName("The Beatles", 1)));

  // The next search asks again, and a page kept by an earlier version is not taken either.
  answers_ = [](const std::string&) { return MakeAnswer(1, Albums("B", 2)); };
  WriteFileBytes(CacheFileName("The Beatles", 1), "<html><body>Internal error</body></html>");
  search_.StartSearch("The Beatles", false, true);
  Drain();
  EXPECT_EQ(pages_.requested.size(), 3u);
  EXPECT_EQ(view_.finalSize, 2u);
  EXPECT_NE(ReadFileBytes(CacheFileName("The Beatles", 1)).find("<?xml"), std::string::npos);
}

// Each case blocks the cache in a different way. The search must clear the blockage, fetch page 1
// with one request and store it as a regular file. A second search must then need no request.
TEST_F(SearchTest, WhatStandsWhereTheCacheBelongsIsMovedAsideAndThePageFetched) {
  answers_ = [](const std::string&) { return MakeAnswer(1, Albums("B", 2)); };
  const std::string page = CachePath("b", "beatles_1.cv");
  // One byte over the answer size limit, so a page 1 this long cannot be read.
  const std::string bigger(answer_limits::kMaxAnswerBytes + 1, ' ');
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"a folder where page 1 belongs", [&] { fs::create_directories(page); }},
      {"a file where the letter folder belongs", [] { fs::create_directories("cache"); WriteFileBytes(CachePath("", "").substr(0, 6) + "b", "x"); }},
      {"a file where the cache folder belongs", [] { WriteFileBytes("cache", "x"); }},
      {"a page 1 that cannot be read", [&] { fs::create_directories(fs::path(page).parent_path()); WriteFileBytes(page, "<?xml" + bigger); }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    fs::remove_all("cache");
    // Empties the whole temporary directory, so each case starts from nothing.
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    make();
    const size_t before = pages_.requested.size();
    search_.StartSearch("The Beatles", false, true);
    Drain();
    EXPECT_EQ(pages_.requested.size(), before + 1);
    EXPECT_EQ(view_.finalSize, 2u);
    EXPECT_TRUE(fs::is_regular_file(page));
    search_.StartSearch("The Beatles", false, true);
    EXPECT_EQ(pages_.requested.size(), before + 1) << "healed: the next search is served from the cache";
    EXPECT_EQ(view_.finalSize, 2u);
  }
}

TEST_F(SearchTest, PictureAddressesThatCannotBeFetchedAreRefusedOncePerSearch) {
  std::vector<Album> albums = Albums("F", 6, "http://img/");
  for (int i : {0, 2, 3, 5}) albums[i].picture = i == 0 ? "file:///etc/passwd" : i == 2 ? "ftp://img/x" : "garbage";
  answers_ = [&](const std::string&) { return MakeAnswer(1, albums); };
  search_.StartSearch("The Beatles", false, true);
  Drain();
  // The downloader is handed one of them (it refuses it and says so once); the others are
  // skipped; the fetchable ones are fetched and the search ends.
  EXPECT_EQ(pictures_.refused, 1);
  EXPECT_EQ(pictures_.requested.size(), 2u);
  EXPECT_EQ(view_.done, 1);
  EXPECT_EQ(view_.captions.back(), "Corvantis - Ready");
}

// A null album is turned down. Similarity mode is on while the search runs and off once it ends.
// Only one page is fetched, though the answer claims seven. The page is cached under the lowered
// ASIN, in folder "b".
TEST_F(SearchTest, ASimilaritySearchAsksForOnePageByAsin) {
  answers_ = [](const std::string&) { return MakeAnswer(7, Albums("S", 2)); };
  CAlbum album;
  album.SetAsin("B00005NFGT");
  EXPECT_FALSE(search_.SimilarSearch(nullptr));
  ASSERT_TRUE(search_.SimilarSearch(&album));
  EXPECT_TRUE(search_.SimilarityMode());
  Drain();
  ASSERT_EQ(pages_.requested.size(), 1u);
  EXPECT_NE(pages_.requested[0].find("SimilaritySearch=B00005NFGT&page=1"), std::string::npos);
  EXPECT_TRUE(fs::exists(CachePath("b", "b00005nfgt_1.cv")));
  EXPECT_FALSE(search_.SimilarityMode());
  // 0 % until its page is in, 100 % after.
  EXPECT_EQ(view_.captions.front(), "Downloading... 0 %");
  EXPECT_EQ(view_.captions[1], "Downloading... 100 %");
}

TEST_F(SearchTest, PicturesFollowThePagesAndPlaceholdersAreDeleted) {
  std::vector<Album> albums = Albums("C", 3, "http://img/");
  albums[1].picture = "http://img/tiny";
  albums[2].picture = "http://img/edge";
  albums.push_back({"N1", "No cover", "The Beatles", ""});
  answers_ = [&](const std::string&) { return MakeAnswer(1, albums); };
  search_.StartSearch("The Beatles", false, true);
  Drain();
  // Three requests, because album N1 has no picture address.
  EXPECT_EQ(pictures_.requested.size(), 3u);
  EXPECT_TRUE(fs::exists(CachePath("b", "C0.cv")));
  EXPECT_FALSE(fs::exists(CachePath("b", "C1.cv"))) << "999 bytes: a placeholder";
  EXPECT_TRUE(fs::exists(CachePath("b", "C2.cv"))) << "1000 bytes: a picture";
  EXPECT_EQ(view_.done, 1);
  EXPECT_EQ(view_.reported.size(), 1u);
  // One page (6 units) and three pictures of an expected 15 units: 60 %, then ready.
  const auto lastProgress = std::find_if(view_.captions.rbegin(), view_.captions.rend(),
                                         [](const std::string& c) { return c.rfind("Downloading", 0) == 0; });
  ASSERT_NE(lastProgress, view_.captions.rend());
  EXPECT_EQ(*lastProgress, "Downloading... 60 %");
  EXPECT_EQ(view_.captions.back(), "Corvantis - Ready");
  // No caption may be longer than the 100 % one.
  for (const std::string& c : view_.captions) EXPECT_LE(c.size(), std::string("Downloading... 100 %").size()) << c;

  // The album without a cached medium picture gets no large one.
  search_.StartSearch("The Beatles", false, true);
  ASSERT_NE(view_.current, nullptr);
  EXPECT_EQ(view_.current->GetAsin(), "N1");
  EXPECT_EQ(search_.FetchLargeCover(), 0);
}

TEST_F(SearchTest, ALargeCoverIsFetchedOnlyWhenTheMediumOneIsCached) {
  answers_ = [](const std::string&) { return MakeAnswer(1, Albums("L", 1, "http://img/")); };
  search_.StartSearch("The Beatles", false, true);
  Drain();
  ASSERT_NE(view_.current, nullptr);
  pictureBodies_ = [](const std::string&) { return std::string(999, 'L'); };
  ASSERT_EQ(search_.FetchLargeCover(), 1);
  Drain();
  // Large files, named with "_B", are exempt from the placeholder size rule.
  EXPECT_TRUE(fs::exists(CachePath("b", "L0_B.cv"))) << "999 bytes, but a large picture";
  ASSERT_EQ(view_.largeCovers.size(), 1u);
  EXPECT_EQ(view_.largeCovers[0], view_.current);
  EXPECT_EQ(search_.FetchLargeCover(), 0) << "already cached";
}

// A page count below 1 fetches no further pages.
TEST_F(SearchTest, AnXmlPageOneClaimingMinusTwoPagesIsReadOnce) {
  answers_ = [](const std::string&) { return MakeAnswer(-2, Albums("N", 3, "http://img/")); };
  search_.StartSearch("The Beatles", false, true);
  Drain();
  EXPECT_EQ(pages_.requested.size(), 1u);
  EXPECT_EQ(view_.finalSize, 3u);
  EXPECT_EQ(pictures_.requested.size(), 3u);
}

TEST_F(SearchTest, ASearchWithoutPictureAddressesEndsAfterItsLastPage) {
  answers_ = [](const std::string& url) { return MakeAnswer(2, Albums("Q" + Page(url), 2)); };
  search_.StartSearch("The Beatles", false, true);
  Drain();
  EXPECT_TRUE(pictures_.requested.empty());
  EXPECT_EQ(view_.done, 1);
  EXPECT_EQ(view_.finalSize, 4u);
  EXPECT_EQ(view_.captions.back(), "Corvantis - Ready");
}

// Each page claims 5. After page 1, pages 2 to 5 are queued with page 5 at the head.
TEST_F(SearchTest, StopEndsTheSearchThroughTheReadyStepWithTheAlbumsReadSoFar) {
  answers_ = [](const std::string& url) { return MakeAnswer(5, Albums("R" + Page(url), 10, "http://img/")); };
  search_.StartSearch("The Beatles", false, true);
  pages_.ServeOne(search_);  // page 1 in, pages 2 to 5 queued
  pages_.ServeOne(search_);  // page 5 in
  // The remaining pages complete as failures, so only pages 1 and 5 give albums: 20 in all.
  pages_.SetAbort(true);
  pictures_.SetAbort(true);
  Drain();
  EXPECT_EQ(view_.done, 1);
  EXPECT_EQ(view_.finalSize, 20u);
  EXPECT_EQ(pages_.requested.size(), 5u);
  EXPECT_EQ(view_.captions.back(), "Corvantis - Ready");
}

// Offline with nothing cached, the search fails without a request and without ending. With page 1
// cached, even a Reload is served from the cache.
TEST_F(SearchTest, OfflineSearchesUseOnlyTheCache) {
  EXPECT_FALSE(search_.StartSearch("Bjork", false, false));
  EXPECT_TRUE(pages_.requested.empty());
  EXPECT_EQ(view_.done, 0);
  WriteFileBytes(CacheFileName("Bjork", 1), MakeAnswer(1, Albums("J", 2)));
  EXPECT_TRUE(search_.StartSearch("Bjork", true, false));
  EXPECT_EQ(view_.finalSize, 2u);
}

// Page 1 asks for "%20thermals", while later pages, the cache files and the retry of a failed
// Reload all use the key "thermals".
TEST_F(SearchTest, AKeyStartingWithTheIsUsedAsItIsForLaterPagesTheRetryAndTheCache) {
  answers_ = [](const std::string& url) { return MakeAnswer(3, Albums("T" + Page(url), 2)); };
  ASSERT_TRUE(search_.StartSearch("The Thermals", false, true));
  Drain();
  ASSERT_EQ(pages_.requested.size(), 3u);
  EXPECT_NE(pages_.requested[0].find("ArtistSearch=%20thermals&page=1"), std::string::npos);
  EXPECT_NE(pages_.requested[1].find("ArtistSearch=thermals&page=2"), std::string::npos) << pages_.requested[1];
  EXPECT_NE(pages_.requested[2].find("ArtistSearch=thermals&page=3"), std::string::npos) << pages_.requested[2];
  for (const char* name : {"thermals_1.cv", "thermals_2.cv", "thermals_3.cv"}) {
    EXPECT_TRUE(fs::exists(CachePath("t", name))) << name;
  }
  ASSERT_TRUE(search_.StartSearch("The Thermals", false, true));
  EXPECT_EQ(pages_.requested.size(), 3u);
  EXPECT_EQ(view_.finalSize, 6u) << "every page of the search is found in the cache";

  answers_ = [](const std::string&) { return std::string("<html><body>Internal error</body></html>"); };
  ASSERT_TRUE(search_.StartSearch("The Thermals", true, true));
  Drain();
  ASSERT_EQ(pages_.requested.size(), 5u);
  // After the failed Reload, the retry of page 1 goes by the key.
  EXPECT_NE(pages_.requested[4].find("ArtistSearch=thermals&page=1"), std::string::npos) << pages_.requested[4];
}

// Every path in this cache contains "_B". The placeholder is deleted all the same, so only the
// file's own name can mark a large picture.
TEST_F(SearchTest, OnlyThePictureFilesOwnNameDecidesWhetherItIsALargeOne) {
  // A program folder such as C:\Tools_Backup\ holds "_B" in every path of its cache.
  const fs::path folder = dir_.path() / "Tools_Backup" / "cache";
  fs::create_directories(folder);
  SetCacheFolder(folder.string());
  std::vector<Album> albums = Albums("C", 2, "http://img/");
  albums[1].picture = "http://img/tiny";
  answers_ = [&](const std::string&) { return MakeAnswer(1, albums); };
  search_.StartSearch("The Beatles", false, true);
  Drain();
  const std::string kept = (folder / "b" / "C0.cv").string(), placeholder = (folder / "b" / "C1.cv").string();
  // Restored before the checks, so the tests that follow see the default folder.
  SetCacheFolder("cache");
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_FALSE(fs::exists(placeholder)) << "999 bytes: a placeholder";
}

TEST_F(SearchTest, AnEmptyCachedAnswerCountsAsMissing) {
  WriteFileBytes(CacheFileName("Bjork", 1), "");
  EXPECT_FALSE(search_.StartSearch("Bjork", false, false)) << "nothing to serve offline";
  EXPECT_EQ(view_.done, 0);
  answers_ = [](const std::string&) { return MakeAnswer(1, Albums("J", 2)); };
  ASSERT_TRUE(search_.StartSearch("Bjork", false, true));
  ASSERT_EQ(pages_.requested.size(), 1u) << "fetched again";
  Drain();
  EXPECT_EQ(view_.finalSize, 2u);
}

// The ASIN goes through the query-value encoding: "&", "=", the space and "#" become %26, %3D, %20
// and %23.
TEST_F(SearchTest, TheAsinOfASimilaritySearchIsEncodedInTheQuery) {
  answers_ = [](const std::string&) { return MakeAnswer(1, Albums("S", 1)); };
  CAlbum album;
  album.SetAsin("B0&page=9 #");
  ASSERT_TRUE(search_.SimilarSearch(&album));
  Drain();
  ASSERT_EQ(pages_.requested.size(), 1u);
  const std::string& url = pages_.requested[0];
  EXPECT_EQ(url.substr(url.find("type=heavy&")), "type=heavy&SimilaritySearch=B0%26page%3D9%20%23&page=1");
}

// The Beatles large cover is still queued when the Pink Floyd search starts. It is saved, but not
// shown and not taken for the new search's result.
TEST_F(SearchTest, APictureThatArrivesAfterANewSearchBeganIsNotTakenForItsFirstPage) {
  answers_ = [](const std::string& url) {
    return MakeAnswer(1, Albums(url.find("pink") != std::string::npos ? "F" : "L", 2, "http://img/"));
  };
  search_.StartSearch("The Beatles", false, true);
  Drain();
  ASSERT_NE(view_.current, nullptr);
  ASSERT_EQ(search_.FetchLargeCover(), 1);
  const std::string large = view_.current->GetLargePictureFileName();
  ASSERT_TRUE(search_.StartSearch("Pink Floyd", false, true));
  // The large cover was queued first, but this search's page 1 was added later and is at the head.
  // Serving the picture worker directly makes the cover arrive first.
  ASSERT_TRUE(pictures_.ServeOne(search_));  // the large cover arrives before page 1
  EXPECT_TRUE(fs::exists(large));
  EXPECT_EQ(view_.done, 1) << "the new search goes on";
  Drain();
  EXPECT_EQ(view_.done, 2);
  EXPECT_EQ(view_.finalSize, 2u);
  ASSERT_NE(view_.current, nullptr);
  EXPECT_EQ(view_.current->GetAsin()[0], 'F');
  EXPECT_TRUE(view_.largeCovers.empty()) << "the cover belonged to the search before";
}

// After a failure the large cover is not asked for again until RetryLargeCovers or a new search.
// That gives three requests: the failure, the retry and the request after the cached search.
TEST_F(SearchTest, ALargeCoverThatFailedIsAskedForOnceUntilTheNextSearchOrReload) {
  answers_ = [](const std::string&) { return MakeAnswer(1, Albums("L", 1, "http://img/")); };
  search_.StartSearch("The Beatles", false, true);
  Drain();
  ASSERT_NE(view_.current, nullptr);
  const size_t medium = pictures_.requested.size();
  pictureBodies_ = [](const std::string&) { return std::nullopt; };  // the image server is gone
  ASSERT_EQ(search_.FetchLargeCover(), 1);
  Drain();
  EXPECT_FALSE(fs::exists(view_.current->GetLargePictureFileName()));
  for (int tick = 0; tick < 3; ++tick) EXPECT_EQ(search_.FetchLargeCover(), 0) << tick;
  EXPECT_EQ(pictures_.requested.size(), medium + 1);

  search_.RetryLargeCovers();
  EXPECT_EQ(search_.FetchLargeCover(), 1);
  Drain();
  EXPECT_EQ(search_.FetchLargeCover(), 0);
  search_.StartSearch("The Beatles", false, true);  // from the cache
  EXPECT_EQ(search_.FetchLargeCover(), 1);
  EXPECT_EQ(pictures_.requested.size(), medium + 3);
}

// The pages empty a cover they refuse: it stays as it is until it has been left alone for a
// day, then the next search of the artist fetches it again.
TEST_F(SearchTest, ARefusedCoverIsFetchedAgainOnlyADayLater) {
  answers_ = [](const std::string&) { return MakeAnswer(1, Albums("R", 2, "http://img/")); };
  search_.StartSearch("The Beatles", false, true);
  Drain();
  ASSERT_NE(view_.current, nullptr);
  ASSERT_EQ(search_.FetchLargeCover(), 1);
  Drain();
  const std::string medium = CachePath("b", "R1.cv");
  const std::string large = view_.current->GetLargePictureFileName();
  ASSERT_TRUE(fs::exists(large));
  const size_t before = pictures_.requested.size();
  ForgetPicture(medium);
  ForgetPicture(large);

  search_.StartSearch("The Beatles", false, true);
  Drain();
  search_.RetryLargeCovers();
  EXPECT_EQ(search_.FetchLargeCover(), 0);
  EXPECT_EQ(pictures_.requested.size(), before) << "both refused just now";

  // A day and a minute ago, past the refusal period.
  const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::seconds(kRefusedPictureSeconds + 60);
  fs::last_write_time(medium, dayAgo);
  fs::last_write_time(large, dayAgo);
  search_.StartSearch("The Beatles", false, true);
  Drain();
  ASSERT_EQ(pictures_.requested.size(), before + 1);
  EXPECT_EQ(pictures_.requested.back(), "http://img/R1");
  EXPECT_EQ(fs::file_size(medium), 4000u);
  search_.RetryLargeCovers();
  EXPECT_EQ(search_.FetchLargeCover(), 1);
  Drain();
  EXPECT_EQ(fs::file_size(large), 4000u);
}

}  // namespace

namespace {

// Pages and pictures both follow the folder set by SetCacheFolder. CacheFileName creates the
// letter folder. The default is restored before the checks.
TEST(CacheFolder, PagesAndPicturesFollowTheFolderTheProgramSets) {
  testing_support::TempDir dir;
  const std::string folder = (dir.path() / "cache").string();
  SetCacheFolder(folder);
  const std::string page = CacheFileName("The Beatles", 2);
  CAlbum album;
  album.SetArtistKey("beatles");
  album.SetAsin("B01");
  const std::string picture = album.GetPictureFileName();
  SetCacheFolder("cache");
  EXPECT_EQ(page, folder + files::kPathSeparator + "b" + files::kPathSeparator + "beatles_2.cv");
  EXPECT_TRUE(fs::is_directory(folder + files::kPathSeparator + "b"));
  EXPECT_EQ(picture, folder + files::kPathSeparator + "b" + files::kPathSeparator + "B01.cv");
}

}  // namespace
