#include <gtest/gtest.h>

#include <set>

#include "albums/album_results.h"

namespace {

CAlbumList MakeList(const std::vector<std::pair<std::string, int>>& asinsAndScores) {
  CAlbumList list;
  for (const auto& [asin, score] : asinsAndScores) {
    auto album = std::make_unique<CAlbum>();
    album->SetAsin(asin);
    album->SetArtistKey("x");
    album->m_nScore = score;
    list.push_back(std::move(album));
  }
  return list;
}

TEST(PickBestAlbum, HighestScoreThenCachedPictureThenHead) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> albums;
    std::set<std::string> cached;
    std::string best;
  } cases[] = {
      {"highest score", {{"A", 0}, {"B", 2}, {"C", 1}}, {}, "B"},
      {"a later equal score needs its picture", {{"A", 1}, {"B", 1}, {"C", 1}}, {"C"}, "C"},
      {"no picture: the first of the equals", {{"A", 1}, {"B", 1}}, {}, "A"},
      {"nothing matched: the head", {{"A", -1}, {"B", -1}}, {"B"}, "A"},
      {"3 with a picture ends the walk", {{"A", 3}, {"B", 3}}, {"A", "B"}, "A"},
      {"3 without a picture does not", {{"A", 3}, {"B", 3}}, {"B"}, "B"},
  };
  for (const auto& c : cases) {
    const CAlbumList list = MakeList(c.albums);
    const CAlbum* best = PickBestAlbum(&list, [&](const std::string& path) {
      for (const auto& asin : c.cached) {
        if (path.find(asin + ".cv") != std::string::npos) return true;
      }
      return false;
    });
    ASSERT_NE(best, nullptr) << c.name;
    EXPECT_EQ(best->GetAsin(), c.best) << c.name;
  }
  EXPECT_EQ(PickBestAlbum(nullptr, [](const std::string&) { return true; }), nullptr);

  // Pictures are looked up only where they decide: never for albums that matched nothing.
  const CAlbumList unmatched = MakeList({{"A", -1}, {"B", -1}, {"C", -1}});
  int lookups = 0;
  EXPECT_EQ(PickBestAlbum(&unmatched, [&](const std::string&) { return ++lookups, true; })->GetAsin(), "A");
  EXPECT_EQ(lookups, 0);
}

TEST(AlbumsToAppend, TakesTheNewAlbumsAtTheHeadAndFiltersOtherArtists) {
  CAlbumList list = MakeList({{"N2", 0}, {"N1", 0}, {"OLD", 0}});
  list[0]->SetArtist("The Beatles");
  list[1]->SetArtist("Paul McCartney");
  list[2]->SetArtist("beatles");
  const auto all = AlbumsToAppend(list, 1, false, "");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->GetAsin(), "N2");
  EXPECT_EQ(all[1]->GetAsin(), "N1");
  const auto only = AlbumsToAppend(list, 1, true, "Beatles, The");
  EXPECT_TRUE(only.empty()) << "\"Beatles, The\" has the key beatlesthe";
  const auto searched = AlbumsToAppend(list, 0, true, "the beatles");
  ASSERT_EQ(searched.size(), 2u);
  EXPECT_EQ(searched[1]->GetAsin(), "OLD");
  EXPECT_TRUE(AlbumsToAppend(list, 3, false, "").empty());
}

}  // namespace
