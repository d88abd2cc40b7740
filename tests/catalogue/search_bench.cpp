// A search served from the cache: nine pages of ten albums, from StartSearch to the end of
// the search (OnSearchDone).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "catalogue/naming.h"
#include "catalogue/search.h"
#include "prefs/site_settings.h"
#include "tests/catalogue/answer_builder.h"
#include "tests/catalogue/offline_queue.h"
#include "tests/catalogue/quiet_search_view.h"
#include "tests/support/test_support.h"

namespace {

// Records the size of the final list, so each iteration can check that the cached search really
// produced all ninety albums.
class CountingView : public QuietSearchView {
 public:
  void OnSearchDone(const CAlbumList* albums) override { albumsShown = albums ? albums->size() : 0; }
  size_t albumsShown = 0;
};

void CachedSearchOfNinePages(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "corvantis-search-bench";
  std::filesystem::create_directories(folder);
  // Points the cache at the temporary folder, so the benchmark's pages and covers never touch the
  // working directory.
  SetCacheFolder((folder / "cache").string());
  // Covers lie beside the answer pages; with one missing the search would fetch it.
  const auto artistFolder = std::filesystem::path(CacheFileName("Kettle & Crane", 1)).parent_path();
  std::filesystem::create_directories(artistFolder);
  for (int page = 1; page <= 9; ++page) {
    std::vector<testing_support::AnswerAlbum> albums;
    for (int i = 0; i < 10; ++i) {
      // The ASIN joins the page and the index: page 3, i 4 gives "B0" + "3" + "0000" + "4" =
      // "B0300004". That is unique across the 90 albums and is also the cover's file name.
      const std::string asin = "B0" + std::to_string(page) + "0000" + std::to_string(i);
      albums.push_back({asin, "Album " + asin, "Kettle & Crane", "http://img/" + asin});
      testing_support::WriteFileBytes((artistFolder / (asin + ".cv")).string(), "cover");
    }
    // Every page claims nine pages in all, so a search reads pages 1 to 9 and no more.
    testing_support::WriteFileBytes(CacheFileName("Kettle & Crane", page), testing_support::MakeAnswer(9, albums));
  }
  CAmazonXml reader;
  OfflineQueue pages, pictures;
  CountingView view;
  const CSiteSettings site;
  const int store = 0;
  // Both queues abort the program on any request, so a timing can only come from a search served
  // entirely from the cache.
  CCatalogueSearch search(reader, pages, pictures, view, site, store);
  for (auto _ : state) {
    search.StartSearch("Kettle & Crane", false, true);
    // 9 pages of 10 albums each.
    if (view.albumsShown != 90) state.SkipWithError("the cached search did not give 90 albums");
  }
  // Clears the files and puts the cache folder back to the relative "cache" default.
  std::filesystem::remove_all(folder);
  SetCacheFolder("cache");
}
BENCHMARK(CachedSearchOfNinePages)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
