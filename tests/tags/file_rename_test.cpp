/*
 * Tests renaming a file after its tags. FormatFileName builds the name from the user's format,
 * PathInSameFolder puts it beside the old file, and IsUsableFileName and RenameNoReplace guard the
 * step. CTagManager::RenameFile ties these to a player's playlist. The fixture loads the file and
 * builds its proposal before each RenameFile. The commands recorded by PlaylistPlayer show how
 * playback is stopped, the entry replaced and the track resumed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "prefs/preferences.h"
#include "prefs/site_settings.h"
#include "tags/file_ops.h"
#include "tags/file_rename.h"
#include "tags/tag_manager.h"
#include "tests/support/playlist_player.h"
#include "tests/support/test_support.h"
#include "tests/tags/mp3_fixture.h"
#include "tests/tags/tag_test_support.h"

namespace {

using namespace tagtest;
using testing_support::PlaylistPlayer;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

TEST(FormatFileName, ReplacesTheTokensInOrderOnTheGrowingTextAndMakesTheNameSafe) {
  struct Case {
    const char* format;
    std::vector<std::string> tags;      // track number, title, artist, album
    std::vector<std::string> proposal;  // the same four
    const char* name;
  };
  for (const Case& c : {
           Case{"NUM_-_ALBUM_-_ARTIST_-_TITLE", {"7", "Song", "Band", "Album"}, {}, "7_-_Album_-_Band_-_Song.mp3"},
           Case{"ARTIST - TITLE", {"", "AC/DC: Live?", "Band", ""}, {}, "Band - AC_DC_ Live_.mp3"},
           // Title before album: the title's word ALBUM becomes the album.
           Case{"TITLE", {"", "Best ALBUM Ever", "", "Rio"}, {}, "Best Rio Ever.mp3"},
           // Artist after title: an artist holding the word TITLE keeps it.
           Case{"ARTIST - TITLE", {"", "Song", "TITLE Band", ""}, {}, "TITLE Band - Song.mp3"},
           Case{"ARTIST - TITLE", {"", "Song", "", ""}, {}, " - Song.mp3"},
           Case{"ARTIST - TITLE", {"", "Tagged", "", ""}, {"", "Proposed", "Proposed Band", ""}, "Proposed Band - Tagged.mp3"},
           Case{"TITLE TITLE", {"", "TITLE", "", ""}, {}, "TITLE TITLE.mp3"},
           Case{"NUMBER artist Title", {"3", "", "x", ""}, {}, "3BER artist Title.mp3"},
           Case{"ARTIST\\..\\TITLE", {"", "Song", "Band", ""}, {}, "Band_.._Song.mp3"},
           Case{"<ARTIST>|\"*", {"", "", "A", ""}, {}, "_A____.mp3"},
       }) {
    std::vector<std::string> tags = c.tags, proposal = c.proposal;
    // Both lists are padded with empty texts up to kTagTextCount, so an empty proposal stands for
    // one with every text empty.
    tags.resize(kTagTextCount);
    proposal.resize(kTagTextCount);
    EXPECT_EQ(FormatFileName(c.format, Proposal(tags), Proposal(proposal)), c.name) << c.format;
  }
}

TEST(PathInSameFolder, KeepsEverythingUpToTheLastSeparator) {
  // Either separator counts, and only the last one decides. A path without one gives the new name
  // alone.
  EXPECT_EQ(PathInSameFolder("C:\\Music\\Band\\old.MP3", "new.mp3"), "C:\\Music\\Band\\new.mp3");
  EXPECT_EQ(PathInSameFolder("/music/band/old.mp3", "new.mp3"), "/music/band/new.mp3");
  EXPECT_EQ(PathInSameFolder("C:\\a/b\\old.mp3", "new.mp3"), "C:\\a/b\\new.mp3");
  EXPECT_EQ(PathInSameFolder("old.mp3", "new.mp3"), "new.mp3");
}

TEST(IsUsableFileName, RefusesDeviceNamesAndNamesTooLongForTheFileSystem) {
  // A device name is refused whatever its case, but only when it is the whole stem. "COM0", "Con -
  // Song" and "console" are allowed.
  for (const char* device : {"CON.mp3", "nul.mp3", "Aux.mp3", "prn.mp3", "COM1.mp3", "lpt9.mp3"}) {
    EXPECT_FALSE(IsUsableFileName(std::string("C:\\m\\") + device, device)) << device;
  }
  for (const char* name : {"Con - Song.mp3", "COM0.mp3", "console.mp3", " - .mp3"}) {
    EXPECT_TRUE(IsUsableFileName(std::string("C:\\m\\") + name, name)) << name;
  }
  // A name of exactly MaxNameLength characters, ".mp3" included, passes, and one more character is
  // refused. Likewise a path of MaxPathLength passes and one more is refused.
  const std::string longest(tagfiles::MaxNameLength() - 4, 'a');
  EXPECT_TRUE(IsUsableFileName("m/" + longest + ".mp3", longest + ".mp3"));
  EXPECT_FALSE(IsUsableFileName("m/" + longest + "a.mp3", longest + "a.mp3"));
  const std::string path(tagfiles::MaxPathLength() + 1, 'p');
  EXPECT_FALSE(IsUsableFileName(path, "a.mp3"));
  EXPECT_TRUE(IsUsableFileName(path.substr(1), "a.mp3"));
  EXPECT_STREQ(RenameStatusText(1), "File renamed");
  EXPECT_STREQ(RenameStatusText(0), "Can't rename the file");
}

// An existing target is never overwritten, and both files keep their bytes. A rename that only
// changes case is allowed. A missing source fails.
TEST(RenameNoReplace, NeverReplacesAnotherFileButChangesCaseAlone) {
  TempDir dir;
  WriteFileBytes(dir.File("a.mp3"), "first");
  WriteFileBytes(dir.File("b.mp3"), "second");
  EXPECT_FALSE(tagfiles::RenameNoReplace(dir.File("a.mp3"), dir.File("b.mp3")));
  EXPECT_EQ(ReadFileBytes(dir.File("a.mp3")), "first");
  EXPECT_EQ(ReadFileBytes(dir.File("b.mp3")), "second");
  WriteFileBytes(dir.File("x.MP3"), "third");
  EXPECT_TRUE(tagfiles::RenameNoReplace(dir.File("x.MP3"), dir.File("x.mp3")));
  EXPECT_EQ(FolderEntries(dir.path().string()), (std::vector<std::string>{"a.mp3", "b.mp3", "x.mp3"}));
  EXPECT_EQ(ReadFileBytes(dir.File("x.mp3")), "third");
  EXPECT_FALSE(tagfiles::RenameNoReplace(dir.File("missing.mp3"), dir.File("c.mp3")));
}

class RenameFileTest : public ::testing::Test {
 protected:
  // The preferences come from a file the test never creates. The format is set here so every
  // rename expects "Artist - Title.mp3".
  RenameFileTest() : prefs_(dir_.File("none.dat")), manager_(prefs_, CSiteSettings().WebsiteUrl()) {
    prefs_.m_strFileNameFormat = "ARTIST - TITLE";
    std::filesystem::create_directories(dir_.path() / "Band");
  }
  std::string InBand(const std::string& name) const { return (dir_.path() / "Band" / name).string(); }
  // An MP3 in <dir>/Band/<name> with these title and artist frames (none when empty).
  std::string Mp3(const std::string& name, const std::string& title, const std::string& artist) {
    std::vector<std::string> frames;
    if (!title.empty()) frames.push_back(TextFrame("TIT2", title));
    if (!artist.empty()) frames.push_back(TextFrame("TPE1", artist));
    const std::string path = InBand(name);
    // With no frames the file has no tag at all, only audio.
    WriteFileBytes(path, (frames.empty() ? "" : V23Tag(frames, 64)) + SilentAudio(4));
    return path;
  }
  // RenameFile works on the loaded file and the built proposal, so both steps must come first.
  void Load(const std::string& path) {
    manager_.GetFile().LoadFile(path);
    manager_.BuildProposal(nullptr);
  }
  std::vector<std::string> BandFolder() const { return FolderEntries((dir_.path() / "Band").string()); }

  TempDir dir_;
  CPreferences prefs_;
  CTagManager manager_;
};

TEST_F(RenameFileTest, RenamesInPlaceReplacesThePlaylistEntryAndResumesThePlayer) {
  const std::string old = Mp3("track03.mp3", "Song", "Singer");
  const std::string bytes = ReadFileBytes(old);
  Load(old);
  PlaylistPlayer player({"first.mp3", old, "third.mp3"});
  // State 1 is playing. The player is on the renamed entry, 61000 ms in, so after the entry is
  // replaced it plays again from the same position and time.
  player.position = 1, player.state = 1, player.time = 61000;
  ASSERT_EQ(manager_.RenameFile(player), 1);

  const std::string renamed = InBand("Singer - Song.mp3");
  EXPECT_EQ(BandFolder(), std::vector<std::string>{"Singer - Song.mp3"});
  EXPECT_EQ(ReadFileBytes(renamed), bytes) << "a rename changes no byte";
  EXPECT_EQ(player.entries, (std::vector<std::string>{"first.mp3", renamed, "third.mp3"}));
  EXPECT_EQ(player.Steering(), (std::vector<std::string>{"Stop", "DeleteIndex 1", "InsertFile " + renamed + " 1",
                                                          "SetListPos 1", "Play", "JumpToTime 61000"}));
  EXPECT_EQ(player.position, 1);
  EXPECT_EQ(player.state, 1);
  EXPECT_EQ(manager_.GetFile().GetPath(), renamed);
  EXPECT_EQ(manager_.GetFile().GetInfo().Get(TagText::kTitle), "Song");
}

TEST_F(RenameFileTest, APausedTrackPlaysAgainFromItsStartAndAStoppedOneStaysStopped) {
  // State 3 (paused) plays again from time 0. State 0 (stopped) gets no Play. The renamed file is
  // removed so the next round's rename doesn't find its name taken.
  for (int state : {3, 0}) {
    const std::string old = Mp3("old.mp3", "Song", "Singer");
    Load(old);
    PlaylistPlayer player({old});
    player.state = state, player.time = 5000;
    ASSERT_EQ(manager_.RenameFile(player), 1);
    std::vector<std::string> expected = {"Stop", "DeleteIndex 0", "InsertFile " + InBand("Singer - Song.mp3") + " 0",
                                         "SetListPos 0"};
    if (state == 3) expected.insert(expected.end(), {"Play", "JumpToTime 0"});
    EXPECT_EQ(player.Steering(), expected) << state;
    std::filesystem::remove(InBand("Singer - Song.mp3"));
  }
}

TEST_F(RenameFileTest, ANameThatIsAlreadyRightRenamesNothing) {
  const std::string path = Mp3("Singer - Song.mp3", "Song", "Singer");
  Load(path);
  PlaylistPlayer player({path});
  player.state = 1, player.time = 700;
  // Nothing is renamed and the playlist is left alone, yet the player is still stopped and
  // resumed, and the result is 1.
  EXPECT_EQ(manager_.RenameFile(player), 1);
  EXPECT_EQ(player.Steering(), (std::vector<std::string>{"Stop", "Play", "JumpToTime 700"}));
  EXPECT_EQ(player.entries, std::vector<std::string>{path});
  EXPECT_EQ(BandFolder(), std::vector<std::string>{"Singer - Song.mp3"});
}

TEST_F(RenameFileTest, AnUpperCaseExtensionBecomesLowerCase) {
  const std::string old = Mp3("Singer - Song.MP3", "Song", "Singer");
  const std::string bytes = ReadFileBytes(old);
  Load(old);
  PlaylistPlayer player({old});
  // Only the extension's case differs, which RenameNoReplace allows for the same file.
  ASSERT_EQ(manager_.RenameFile(player), 1);
  EXPECT_EQ(BandFolder(), std::vector<std::string>{"Singer - Song.mp3"});
  EXPECT_EQ(ReadFileBytes(InBand("Singer - Song.mp3")), bytes);
  EXPECT_EQ(player.entries, std::vector<std::string>{InBand("Singer - Song.mp3")});
}

TEST_F(RenameFileTest, ATakenNameIsRefusedAndBothFilesStayAsTheyWere) {
  const std::string other = Mp3("Singer - Song.mp3", "Other", "Someone");
  const std::string otherBytes = ReadFileBytes(other);
  const std::string old = Mp3("old.mp3", "Song", "Singer");
  const std::string oldBytes = ReadFileBytes(old);
  Load(old);
  PlaylistPlayer player({old});
  player.state = 1, player.time = 900;
  // The result is 0 and the playlist entry and loaded path stay on the old file, but the player is
  // still stopped and resumed at its time.
  EXPECT_EQ(manager_.RenameFile(player), 0);
  EXPECT_EQ(ReadFileBytes(other), otherBytes);
  EXPECT_EQ(ReadFileBytes(old), oldBytes);
  EXPECT_EQ(player.entries, std::vector<std::string>{old});
  EXPECT_EQ(player.Steering(), (std::vector<std::string>{"Stop", "Play", "JumpToTime 900"}));
  EXPECT_EQ(manager_.GetFile().GetPath(), old);
}

TEST_F(RenameFileTest, DeviceNamesAndOverlongNamesAreRefusedNotChanged) {
  prefs_.m_strFileNameFormat = "TITLE";
  // "CON" and "nul" are device names. The 300-character title is expected to be too long for a
  // name, so none of these renames anything.
  for (const std::string& title : {std::string("CON"), std::string("nul"), std::string(300, 'x')}) {
    const std::string old = Mp3("old.mp3", title, "");
    Load(old);
    PlaylistPlayer player({old});
    EXPECT_EQ(manager_.RenameFile(player), 0) << title;
    EXPECT_EQ(BandFolder(), std::vector<std::string>{"old.mp3"}) << title;
    EXPECT_EQ(player.entries, std::vector<std::string>{old});
  }
}

TEST_F(RenameFileTest, WithoutAFileNothingHappens) {
  // The file never exists, so RenameFile returns 0 before sending the player any command.
  Load(InBand("missing.mp3"));
  PlaylistPlayer player({InBand("missing.mp3")});
  player.state = 1;
  EXPECT_EQ(manager_.RenameFile(player), 0);
  EXPECT_TRUE(player.log.empty());
}

TEST_F(RenameFileTest, WithoutAPlayerOrItsPlaylistEditorTheFileIsRenamedAllTheSame) {
  const std::string old = Mp3("old.mp3", "Song", "Singer");
  Load(old);
  PlaylistPlayer gone({old});
  gone.present = false;
  // With no player present the rename still happens.
  ASSERT_EQ(manager_.RenameFile(gone), 1);
  EXPECT_EQ(BandFolder(), std::vector<std::string>{"Singer - Song.mp3"});

  // With the editor closed the entry cannot be replaced: it still names the old file.
  prefs_.m_strFileNameFormat = "TITLE";
  Load(InBand("Singer - Song.mp3"));
  PlaylistPlayer noEditor({InBand("Singer - Song.mp3")});
  noEditor.editor = false;
  // The manager's loaded path follows the new name even though the playlist entry can't.
  ASSERT_EQ(manager_.RenameFile(noEditor), 1);
  EXPECT_EQ(BandFolder(), std::vector<std::string>{"Song.mp3"});
  EXPECT_EQ(noEditor.entries, std::vector<std::string>{InBand("Singer - Song.mp3")});
  EXPECT_EQ(manager_.GetFile().GetPath(), InBand("Song.mp3"));
}

}  // namespace
