/*
 * Checks how the album for tags is chosen and which search results get appended. MakeList builds
 * an owned list whose scores are set by hand, and MakeAlbums builds one with titles and tracks for
 * ScoreAlbums to score. PicturesOf plays the picture cache as a predicate over paths. Each table
 * case carries its own name, which is streamed into every failure message.
 */
#include <gtest/gtest.h>

#include <set>

#include "albums/album_results.h"

namespace {

// Every album gets the same artist key "x" and has its score written straight into m_nScore, so
// PickBestAlbum sees scores without ScoreAlbums having run.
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

// Which medium pictures are in the cache: those of these ASINs.
std::function<bool(const std::string&)> PicturesOf(const std::set<std::string>& asins) {
  // The lambda captures the set by copy, so the returned predicate stays usable after the caller's
  // set is gone. A path counts as cached when it contains any listed ASIN followed by ".cv".
  return [asins](const std::string& path) {
    for (const auto& asin : asins) {
      if (path.find(asin + ".cv") != std::string::npos) return true;
    }
    return false;
  };
}

// The cases fix the order of the rules. Score decides first. A later album of equal score wins
// only when its picture is cached. A 3 with a cached picture ends the walk at once. When every
// score is -1, the head wins even though B has a picture.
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
    const CAlbum* best = PickBestAlbum(&list, PicturesOf(c.cached));
    ASSERT_NE(best, nullptr) << c.name;
    EXPECT_EQ(best->GetAsin(), c.best) << c.name;
  }
  // A null list yields null, even when the predicate reports every picture as cached.
  EXPECT_EQ(PickBestAlbum(nullptr, [](const std::string&) { return true; }), nullptr);

  // Pictures are looked up only where they decide: never for albums that matched nothing.
  const CAlbumList unmatched = MakeList({{"A", -1}, {"B", -1}, {"C", -1}});
  int lookups = 0;
  // The comma operator counts the call and still answers true, so any lookup at all would show up
  // in lookups.
  EXPECT_EQ(PickBestAlbum(&unmatched, [&](const std::string&) { return ++lookups, true; })->GetAsin(), "A");
  EXPECT_EQ(lookups, 0);
}

struct AlbumFields {
  std::string asin;
  std::string title;
  std::vector<std::string> tracks;
};

CAlbumList MakeAlbums(const std::vector<AlbumFields>& fields) {
  CAlbumList list;
  for (const auto& f : fields) {
    auto album = std::make_unique<CAlbum>();
    album->SetAsin(f.asin);
    album->SetArtistKey("x");
    album->SetProductName(f.title);
    for (const auto& track : f.tracks) album->AddTrack(track);
    // Stale numbers from the previous track must not survive the scoring.
    album->m_nScore = 7;
    album->m_nMatchedTrack = 7;
    list.push_back(std::move(album));
  }
  return list;
}

// The playing track (its title, and the album of its tag) scored against a search's albums,
// then the album for tags chosen: its ASIN is the album list's mark, each album's matched
// track the track list's mark.
TEST(ScoreAlbums, ScoresByNameKeysAndPicksTheAlbumForTags) {
  // scores and matched hold one value per album, by index. In the first case, B's title equals the
  // tag album and its second track equals the title, giving score 3 and matched track 1. A matches
  // neither, so it gets -1 for both.
  struct Case {
    const char* name;
    std::string title;
    std::string tagAlbum;
    std::vector<AlbumFields> albums;
    std::set<std::string> cached;
    std::vector<int> scores;
    std::vector<int> matched;
    std::string best;
  } cases[] = {
      {"album and track exactly: 3",
       "Misery", "Please Please Me",
       {{"A", "Help!", {"Help!", "Yesterday"}}, {"B", "Please Please Me", {"I Saw Her Standing There", "Misery"}}},
       {}, {-1, 3}, {-1, 1}, "B"},
      {"track alone, exactly: 1; album alone, exactly: 1; the earlier wins",
       "Yesterday", "Rubber Soul",
       {{"A", "Help!", {"Help!", "Yesterday"}}, {"B", "Rubber Soul", {"Drive My Car"}}},
       {}, {1, 1}, {1, -1}, "A"},
      {"remastered suffixes: keys match, lengths do not",
       "Yesterday", "Help!",
       {{"A", "Help! (Remastered)", {"Help! (Remastered)", "Yesterday (Remastered 2009)"}},
        {"B", "Help! [Deluxe]", {"Yesterday"}}},
       {}, {1, 2}, {1, 0}, "B"},
      {"a leading \"the\" is no difference of key",
       "The Night Before", "The Help!",
       {{"A", "Help!", {"Night Before"}}, {"B", "Other", {"Night Before!"}}},
       {}, {1, 0}, {0, 0}, "A"},
      {"an exact track stops the look; a later partial one replaces the index",
       "Girl", "",
       {{"A", "Rubber Soul", {"Girl", "Girl (Live)"}}, {"B", "Live", {"Girl (Take 1)", "Girl (Take 2)"}}},
       {}, {1, 0}, {0, 1}, "A"},
      {"equal scores: the later one wins only with a cached cover",
       "Misery", "Please Please Me",
       {{"A", "Please Please Me", {"Misery"}}, {"B", "Please Please Me", {"Misery"}},
        {"C", "Please Please Me", {"Misery"}}},
       {"B"}, {3, 3, 3}, {0, 0, 0}, "B"},
      {"equal scores, no cover anywhere: the first",
       "Misery", "Please Please Me",
       {{"A", "Please Please Me", {"Misery"}}, {"B", "Please Please Me", {"Misery"}}},
       {}, {3, 3}, {0, 0}, "A"},
      {"nothing matches: the head of the list",
       "Venus as a Boy", "Debut",
       {{"A", "Post", {"Army of Me"}}, {"B", "Homogenic", {"Joga"}}},
       {"B"}, {-1, -1}, {-1, -1}, "A"},
  };
  for (const auto& c : cases) {
    const CAlbumList list = MakeAlbums(c.albums);
    ScoreAlbums(&list, c.title, c.tagAlbum);
    // c.scores and c.matched are read at the list's positions, so each must be at least as long as
    // the album list.
    for (size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i]->m_nScore, c.scores[i]) << c.name << ", album " << list[i]->GetAsin();
      EXPECT_EQ(list[i]->m_nMatchedTrack, c.matched[i]) << c.name << ", album " << list[i]->GetAsin();
    }
    const CAlbum* best = PickBestAlbum(&list, PicturesOf(c.cached));
    ASSERT_NE(best, nullptr) << c.name;
    EXPECT_EQ(best->GetAsin(), c.best) << c.name;
  }
  // A null list carries no expectation: the call must simply return.
  ScoreAlbums(nullptr, "Misery", "Help!");
}

TEST(AlbumsToAppend, TakesTheNewAlbumsAtTheHeadAndFiltersOtherArtists) {
  CAlbumList list = MakeList({{"N2", 0}, {"N1", 0}, {"OLD", 0}});
  list[0]->SetArtist("The Beatles");
  list[1]->SetArtist("Paul McCartney");
  list[2]->SetArtist("beatles");
  // The second argument counts albums left off the tail. Of 3 albums, 1 keeps N2 and N1 in list
  // order, 0 keeps all three, and 3 keeps none.
  const auto all = AlbumsToAppend(list, 1, false, "");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->GetAsin(), "N2");
  EXPECT_EQ(all[1]->GetAsin(), "N1");
  const auto only = AlbumsToAppend(list, 1, true, "Beatles, The");
  EXPECT_TRUE(only.empty()) << "\"Beatles, The\" has the key beatlesthe";
  // "the beatles" keeps N2 ("The Beatles") and OLD ("beatles") but drops "Paul McCartney", so
  // neither case nor a leading "the" separates artists here.
  const auto searched = AlbumsToAppend(list, 0, true, "the beatles");
  ASSERT_EQ(searched.size(), 2u);
  EXPECT_EQ(searched[1]->GetAsin(), "OLD");
  EXPECT_TRUE(AlbumsToAppend(list, 3, false, "").empty());
}

}  // namespace
