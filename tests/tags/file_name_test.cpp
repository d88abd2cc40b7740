/*
 * Checks SplitFileName against a table of paths: each case calls it twice, once for the artist
 * guess and once for the title guess.
 */
#include <gtest/gtest.h>

#include "tags/file_name.h"

namespace {

TEST(SplitFileName, GuessesArtistAndTitleFromTheNameAndFolder) {
  struct Case {
    const char* path;
    const char* artist;
    const char* title;
  };
  for (const Case& c : {
           // Text before " - " is the artist, with its trailing space kept. A leading track number
           // is dropped, and the first dash after it splits the name. With no artist in the name,
           // the folder gives it. Underscores become spaces. An empty path gives "no!" for both.
           Case{"C:\\Music\\Band\\Band - Song Title.mp3", "Band ", "Song Title"},
           Case{"C:\\Music\\Band\\07 - Song Title.mp3", "Band", "Song Title"},
           Case{"C:\\Music\\Band\\07 - Singer - Song_Title.mp3", "Singer ", "Song Title"},
           Case{"C:\\Music\\Band\\Song Title.mp3", "Band", "Song Title"},
           Case{"C:\\Music\\Band\\01-A-B-C.mp3", "A", "B-C"},
           Case{"C:\\Music\\Band\\Singer -.mp3", "Singer ", ""},
           Case{"", "no!", "no!"},
           Case{"/music/Band/07 - Song.mp3", "Band", "Song"},
           Case{"C:\\Song Title.mp3", "", "Song Title"},
           Case{"Song Title.mp3", "", "Song Title"},
           Case{"Band\\Mr. X - Hello.mp3", "Mr. X ", "Hello"},
           Case{"C:\\Band\\Artist -   Title .mp3", "Artist ", " Title "},
           Case{"C:\\Band\\_My__Band_-_The_Song_", "My Band ", "The Song "},
           Case{"C:\\Music\\Big_Band\\07-Song", "Big Band", "Song"},
       }) {
    EXPECT_EQ(SplitFileName(c.path, true), c.artist) << c.path;
    EXPECT_EQ(SplitFileName(c.path, false), c.title) << c.path;
  }
}

}  // namespace
