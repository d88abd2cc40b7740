// The stand-in player's playlist files and command line.
#include <gtest/gtest.h>

#include "options.h"
#include "playlist_file.h"

namespace {

using Lines = std::vector<std::string>;

// Matching ignores case, m3u8 counts, a bare "m3u" with no dot does not, only the last extension
// counts, and an empty path is not a playlist.
TEST(StandinPlaylistFile, RecognisesPlaylistsByExtension) {
  const struct {
    const char* path;
    bool playlist;
  } cases[] = {{"a.m3u", true},   {"C:\\x\\A.M3U", true}, {"b.m3u8", true}, {"song.mp3", false},
               {"m3u", false},    {"a.m3u.mp3", false},   {"", false}};
  for (const auto& c : cases) EXPECT_EQ(standin::IsPlaylistFile(c.path), c.playlist) << c.path;
}

// #EXTM3U and #EXTINF lines and blank lines are skipped, and CRLF and LF both end a line. Bare
// names and sub-folder paths are joined to "C:\Lists\". Entries with a drive, a UNC prefix, a URL
// scheme or a leading slash are kept unchanged, and non-ASCII bytes pass through as they are.
TEST(StandinPlaylistFile, TakesEntriesRelativeToThePlaylistsFolder) {
  const std::string bytes =
      "#EXTM3U\r\n#EXTINF:240,Bj\xF6rk - J\xF3ga\r\nBj\xF6rk - J\xF3ga.mp3\r\n\r\n"
      "sub\\b.mp3\nD:\\Other\\c.mp3\n\\\\server\\share\\d.mp3\nhttp://radio.example/stream\n/unix/e.mp3";
  EXPECT_EQ(standin::ReadPlaylistFile("C:\\Lists\\mix.m3u", bytes),
            (Lines{"C:\\Lists\\Bj\xF6rk - J\xF3ga.mp3", "C:\\Lists\\sub\\b.mp3", "D:\\Other\\c.mp3",
                   "\\\\server\\share\\d.mp3", "http://radio.example/stream", "/unix/e.mp3"}));
  // A playlist path with no folder leaves relative entries as written.
  EXPECT_EQ(standin::ReadPlaylistFile("mix.m3u", "a.mp3\n"), Lines{"a.mp3"});
  // A file with only the header gives no entries.
  EXPECT_EQ(standin::ReadPlaylistFile("C:\\Lists\\mix.m3u", "#EXTM3U\n"), Lines{});
}

// The same names as above, stored as UTF-8 in an m3u8 file. The byte order mark at the start is
// skipped, but one before a later entry is converted as text and comes out as a question mark in
// that entry.
TEST(StandinPlaylistFile, ReadsUtf8PlaylistsIntoTheAnsiCodePage) {
  const std::string bytes = "\xEF\xBB\xBF#EXTM3U\nBj\xC3\xB6rk - J\xC3\xB3ga.mp3\n\xEF\xBB\xBFodd.mp3\n";
  EXPECT_EQ(standin::ReadPlaylistFile("C:\\Lists\\mix.m3u8", bytes),
            (Lines{"C:\\Lists\\Bj\xF6rk - J\xF3ga.mp3", "C:\\Lists\\?odd.mp3"}));
}

// Options and items may be mixed in any order; --log and --track-seconds take the next argument,
// and everything else that is not an option becomes an item, in order.
TEST(StandinOptions, ReadsOptionsAndItems) {
  standin::Options options;
  std::string error;
  ASSERT_TRUE(standin::ParseOptions({"--no-editor", "--log", "C:\\log.txt", "list.m3u", "--play", "--track-seconds",
                                     "90", "song.mp3", "--names-at-memory-end"},
                                    options, error))
      << error;
  EXPECT_FALSE(options.editor);
  EXPECT_TRUE(options.play);
  EXPECT_TRUE(options.namesAtMemoryEnd);
  EXPECT_EQ(options.logPath, "C:\\log.txt");
  EXPECT_EQ(options.trackSeconds, 90);
  EXPECT_EQ(options.items, (Lines{"list.m3u", "song.mp3"}));

  // Defaults with no arguments: editor on, not playing, no log and 240-second tracks.
  standin::Options defaults;
  ASSERT_TRUE(standin::ParseOptions({}, defaults, error));
  EXPECT_TRUE(defaults.editor);
  EXPECT_FALSE(defaults.play);
  EXPECT_FALSE(defaults.namesAtMemoryEnd);
  EXPECT_EQ(defaults.logPath, "");
  EXPECT_EQ(defaults.trackSeconds, 240);
}

// Each refusal returns false and sets the exact message: a missing value, a seconds value outside
// 1 to 86400 or with trailing text, or an unknown option.
TEST(StandinOptions, RefusesBadCommandLines) {
  const struct {
    Lines arguments;
    const char* error;
  } cases[] = {
      {{"--log"}, "--log needs a value"},
      {{"--track-seconds"}, "--track-seconds needs a value"},
      {{"--track-seconds", "0"}, "--track-seconds needs a number of seconds from 1 to 86400, not \"0\""},
      {{"--track-seconds", "12x"}, "--track-seconds needs a number of seconds from 1 to 86400, not \"12x\""},
      {{"--track-seconds", "86401"}, "--track-seconds needs a number of seconds from 1 to 86400, not \"86401\""},
      {{"--shuffle"}, "unknown option --shuffle"},
  };
  for (const auto& c : cases) {
    standin::Options options;
    std::string error;
    EXPECT_FALSE(standin::ParseOptions(c.arguments, options, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
