/*
 * Tests CTagManager against files in a scratch folder: building a tag proposal from a loaded MP3,
 * an album and the preferences, following whichever player link finds a playlist, and writing the
 * proposal while a player logs every call. The fixture fills the preferences and a three-track
 * album matched at track 1. Mp3 writes files with chosen ID3v2.3 frames under a Band folder, so
 * the folder name can serve as an artist. Build loads a file, requires BuildProposal to succeed
 * and returns the proposal's texts in row order. RecordingPlayer copies the file's bytes when Stop
 * and UpdateEntry are called, so tests can check when the write happens relative to those calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/album.h"
#include "player/player.h"
#include "prefs/preferences.h"
#include "prefs/site_settings.h"
#include "tags/tag_manager.h"
#include "tests/support/test_support.h"
#include "tests/tags/mp3_fixture.h"
#include "tests/tags/tag_test_support.h"

namespace {

using namespace tagtest;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// A player that answers from its settings and notes every call, with the MP3's bytes at the
// moments it lets go of the file and takes it back.
class RecordingPlayer : public CPlayer {
 public:
  // position is what GetListPos answers, playing what IsPlaying answers and time what
  // GetOutputTime answers; file is the path whose bytes are copied at Stop and UpdateEntry, and
  // when it is empty both copies stay empty.
  RecordingPlayer(std::int32_t position, int playing, std::intptr_t time, std::string file = {})
      : position_(position), playing_(playing), time_(time), file_(std::move(file)) {}

  std::intptr_t Play() override { return Note("Play"); }
  std::intptr_t Stop() override {
    // The repair tests compare this copy with the bytes from before the repair, so a write that
    // reached the file before Stop would show up as a mismatch.
    bytesAtStop = file_.empty() ? "" : ReadFileBytes(file_);
    return Note("Stop");
  }
  std::intptr_t JumpToTime(std::int32_t position) override { return Note("JumpToTime " + std::to_string(position)); }
  std::intptr_t GetOutputTime() override {
    Note("GetOutputTime");
    return time_;
  }
  int UpdateEntry(const std::string& path, std::int32_t index) override {
    // Compared with the file's final bytes: a match shows the entry was updated only after the new
    // tag was written.
    bytesAtUpdate = file_.empty() ? "" : ReadFileBytes(file_);
    return static_cast<int>(Note("UpdateEntry " + path + " " + std::to_string(index)));
  }
  std::intptr_t Next() override { return Note("Next"); }
  std::intptr_t Previous() override { return Note("Previous"); }
  int IsPlaying() override {
    Note("IsPlaying");
    return playing_;
  }
  std::string GetPlaylistFile(std::int32_t index) override {
    Note("GetPlaylistFile " + std::to_string(index));
    return playlistFile;
  }
  int Find() override {
    Note("Find");
    return found;
  }
  std::intptr_t InsertFile(const std::string&, std::int32_t) override { return Note("InsertFile"); }
  std::intptr_t DeleteIndex(std::int32_t) override { return Note("DeleteIndex"); }
  std::int32_t GetListPos() override {
    Note("GetListPos");
    return position_;
  }
  std::intptr_t SetListPos(std::int32_t) override { return Note("SetListPos"); }
  // Returns Note's 1, so the playlist always seems to hold one entry.
  std::int32_t GetListLength() override { return static_cast<std::int32_t>(Note("GetListLength")); }

  // Every call in order, with its arguments spelled out for JumpToTime, UpdateEntry and
  // GetPlaylistFile, so tests can compare whole call sequences.
  std::vector<std::string> calls;
  // What the player plays, and whether it runs.
  std::string playlistFile;
  // What Find answers; setting it to 0 makes this link seem to have no player, which sends
  // RefreshCurrent to the other one.
  int found = 1;
  std::string bytesAtStop;
  std::string bytesAtUpdate;

 private:
  // Every logged call reports success by returning 1; UpdateEntry and GetListLength pass that
  // value on as their own result.
  std::intptr_t Note(std::string call) {
    calls.push_back(std::move(call));
    return 1;
  }
  std::int32_t position_;
  int playing_;
  std::intptr_t time_;
  std::string file_;
};

class TagManagerTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so dir_ exists before prefs_ takes a path inside it.
  // That path names a file the test never writes. With m_bModifyExisting set to 1, the album and
  // the preferences replace what the file already holds; one test turns it off.
  TagManagerTest() : prefs_(dir_.File("none.dat")), manager_(prefs_, CSiteSettings().WebsiteUrl()) {
    prefs_.m_strCopyright = "(c) Prefs";
    prefs_.m_strEncoder = "Prefs Encoder";
    prefs_.m_bModifyExisting = 1;
    album_.SetArtist("Album Artist");
    album_.SetProductName("Album Title");
    album_.SetReleaseDate("12 March, 2002");
    album_.AddGenre("Pop");
    album_.AddGenre("Rock");
    for (const char* track : {"First", "Second", "Third"}) album_.AddTrack(track);
    // The index counts from zero: matching track 1 makes the proposal's track number "2" and its
    // title "Second" in the tests below.
    album_.m_nMatchedTrack = 1;
  }
  // An MP3 in <dir>/Band/<name> with the given ID3v2.3 frames.
  std::string Mp3(const std::string& name, const std::vector<std::string>& frames) {
    // The folder name matters: with no album, "Band" becomes the artist.
    std::filesystem::create_directories(dir_.path() / "Band");
    const std::string path = (dir_.path() / "Band" / name).string();
    // An empty frame list gives a file with no ID3v2 tag at all, only silent audio; otherwise the
    // tag carries 256 bytes of padding.
    WriteFileBytes(path, (frames.empty() ? "" : V23Tag(frames, 256)) + SilentAudio(8));
    return path;
  }
  std::vector<std::string> Build(const std::string& path, const CAlbum* album) {
    // The manager's own file is loaded, so later calls such as RepairFile work on the same file.
    manager_.GetFile().LoadFile(path);
    EXPECT_EQ(manager_.BuildProposal(album), 1);
    return Texts(manager_.GetProposal());
  }

  TempDir dir_;
  CPreferences prefs_;
  CTagManager manager_;
  CAlbum album_;
  // The proposal's link row is expected to hold this address in every test, whatever the file
  // held.
  const std::string url_ = CSiteSettings().WebsiteUrl();
};

TEST_F(TagManagerTest, WithoutAFileThereIsNoProposalTitleOrRepair) {
  // The path is never created, so nothing loads.
  manager_.GetFile().LoadFile(dir_.File("missing.mp3"));
  // Set before building, to show that a failed build still empties the proposal instead of keeping
  // old text.
  manager_.GetProposal().Set(TagText::kTitle, "old");
  EXPECT_EQ(manager_.BuildProposal(&album_), 0);
  // The album is remembered even though the build returned 0.
  EXPECT_EQ(manager_.GetLastAlbum(), &album_);
  EXPECT_EQ(Texts(manager_.GetProposal()), std::vector<std::string>(kTagTextCount));
  EXPECT_EQ(manager_.GetCurrentTitle(), "");
  RecordingPlayer player(0, 1, 500);
  // With nothing loaded, the repair gives up before calling the player at all.
  EXPECT_EQ(manager_.RepairFile(player), 0);
  EXPECT_TRUE(player.calls.empty());
  EXPECT_STREQ(RepairStatusText(0), "Can't repair the file");
}

// RefreshCurrent tries the Winamp-interface link first, points active at whichever link answered,
// and returns 1 only when the loaded file or the page changed.
TEST_F(TagManagerTest, RefreshCurrentFollowsTheSelectedPlayersFileAndReportsOnlyChanges) {
  const std::string first = Mp3("Band - First.mp3", {TextFrame("TIT2", "First")});
  const std::string second = Mp3("Band - Other.mp3", {TextFrame("TIT2", "Other")});
  RecordingPlayer winamp(2, 1, 0), mediaPlayer(0, 1, 0);
  CPlayer* active = &mediaPlayer;
  winamp.playlistFile = first;

  EXPECT_EQ(manager_.RefreshCurrent(winamp, mediaPlayer, active, &album_), 1);
  EXPECT_EQ(active, &winamp);
  EXPECT_EQ(manager_.GetFile().GetPath(), first);
  EXPECT_EQ(manager_.GetProposal().Get(TagText::kAlbum), "Album Title");
  // Find decides whether that link is used; GetListPos then gives 2, and that position is what
  // GetPlaylistFile is asked for.
  EXPECT_EQ(winamp.calls, (std::vector<std::string>{"Find", "GetListPos", "GetPlaylistFile 2"}));
  EXPECT_TRUE(mediaPlayer.calls.empty());

  // The same file again: nothing reloaded, the proposal left as it was.
  EXPECT_EQ(manager_.RefreshCurrent(winamp, mediaPlayer, active, nullptr), 0);
  EXPECT_EQ(manager_.GetProposal().Get(TagText::kAlbum), "Album Title");

  // No Winamp-interface player: the media-player link is followed, with no album.
  winamp.found = 0;
  mediaPlayer.playlistFile = second;
  EXPECT_EQ(manager_.RefreshCurrent(winamp, mediaPlayer, active, nullptr), 1);
  EXPECT_EQ(active, &mediaPlayer);
  EXPECT_EQ(manager_.GetFile().GetPath(), second);
  // No album was passed this time, so the album row is empty while the title comes from the file's
  // TIT2 frame.
  EXPECT_EQ(manager_.GetProposal().Get(TagText::kAlbum), "");
  EXPECT_EQ(manager_.GetProposal().Get(TagText::kTitle), "Other");

  // Neither: the media-player link is told to stop, and the page empties once.
  mediaPlayer.found = 0;
  mediaPlayer.calls.clear();
  // This returns 1 because the loaded file is dropped; the second call just below returns 0 since
  // the page is already empty.
  EXPECT_EQ(manager_.RefreshCurrent(winamp, mediaPlayer, active, nullptr), 1);
  // With neither link answering, active falls back to the Winamp-interface link.
  EXPECT_EQ(active, &winamp);
  EXPECT_EQ(mediaPlayer.calls, (std::vector<std::string>{"Find", "Stop"}));
  EXPECT_FALSE(manager_.GetFile().IsLoaded());
  EXPECT_EQ(Texts(manager_.GetProposal()), std::vector<std::string>(kTagTextCount));
  EXPECT_EQ(manager_.RefreshCurrent(winamp, mediaPlayer, active, nullptr), 0);

  // An entry whose file is missing is not kept.
  winamp.found = 1;
  winamp.playlistFile = dir_.File("gone.mp3");
  // Returns 1 because the earlier state (nothing loaded) is replaced by a path that does not load;
  // the path is then cleared as well.
  EXPECT_EQ(manager_.RefreshCurrent(winamp, mediaPlayer, active, nullptr), 1);
  EXPECT_FALSE(manager_.GetFile().IsLoaded());
  EXPECT_EQ(manager_.GetFile().GetPath(), "");
}

TEST_F(TagManagerTest, TheAlbumAndThePreferencesWinOverTheFileWhenExistingTagsMayChange) {
  const std::string path = Mp3("07 - Song.mp3", {TextFrame("TIT2", "File Title"), TextFrame("TENC", "File Encoder"),
                                                  CommentFrame("File note"), TextFrame("TYER", "1999")});
  EXPECT_EQ(Build(path, &album_), (std::vector<std::string>{"2", "Second", "Album Artist", "Album Title", "2002",
                                                             "Pop, Rock", "File note", "(c) Prefs", url_,
                                                             "Prefs Encoder"}));
}

TEST_F(TagManagerTest, KeepingExistingTagsOnlyFillsTheFilesGaps) {
  // Now the file's own texts win wherever it has them, and the album and the preferences only fill
  // the empty rows.
  prefs_.m_bModifyExisting = 0;
  const std::string path = Mp3("07 - Song.mp3", {TextFrame("TIT2", "File Title"), TextFrame("TENC", "File Encoder"),
                                                  TextFrame("TCON", "(17)")});
  // Title, encoder and genre are the file's (its numbered genre read as a name); artist, album and
  // year still come from the album since the file has none. The comment stays empty because
  // neither side has one.
  EXPECT_EQ(Build(path, &album_), (std::vector<std::string>{"2", "File Title", "Album Artist", "Album Title", "2002",
                                                             "Rock", "", "(c) Prefs", url_, "File Encoder"}));
}

// For an album credited to one of these compilation names, the artist comes from the file's TPE1
// frame, else from the file name before " - ", trailing space included.
TEST_F(TagManagerTest, ACompilationsArtistComesFromTheFileElseFromTheName) {
  for (const char* compilation : {"Various Artists", "Original Soundtrack"}) {
    album_.SetArtist(compilation);
    EXPECT_EQ(Build(Mp3("Singer - Song.mp3", {TextFrame("TPE1", "Tagged Singer")}), &album_)[2], "Tagged Singer");
    EXPECT_EQ(Build(Mp3("Singer - Song.mp3", {}), &album_)[2], "Singer ");
  }
  album_.SetArtist("various artists");
  // The same words in lower case are not treated as a compilation, so the album's artist is kept.
  EXPECT_EQ(Build(Mp3("Singer - Song.mp3", {}), &album_)[2], "various artists");
}

TEST_F(TagManagerTest, WithoutAMatchedTrackOrAlbumTheFileAndItsNameFillIn) {
  // No matched track: the track row stays empty and the title is taken from the file name, with
  // its underscore turned into a space.
  album_.m_nMatchedTrack = -1;
  EXPECT_EQ(Build(Mp3("07 - Singer - Song_Title.mp3", {}), &album_),
            (std::vector<std::string>{"", "Song Title", "Album Artist", "Album Title", "2002", "Pop, Rock", "",
                                      "(c) Prefs", url_, "Prefs Encoder"}));
  EXPECT_EQ(Build(Mp3("07 - Song.mp3", {TextFrame("TRCK", "7"), TextFrame("TALB", "File Album")}), nullptr),
            (std::vector<std::string>{"7", "Song", "Band", "File Album", "", "", "", "(c) Prefs", url_,
                                      "Prefs Encoder"}));
  EXPECT_EQ(manager_.GetLastAlbum(), nullptr);
}

// Index 4 is the year row: "12 March, 2002" gives its last four characters, "2002"; "99" is
// shorter than four, so it is kept whole; an empty date gives an empty year.
TEST_F(TagManagerTest, TheYearIsTheReleaseDatesLastFourCharactersOrAllOfAShortOne) {
  for (const auto& [date, year] : std::vector<std::pair<std::string, std::string>>{
           {"12 March, 2002", "2002"}, {"1999", "1999"}, {"99", "99"}, {"", ""}}) {
    album_.SetReleaseDate(date);
    EXPECT_EQ(Build(Mp3("a.mp3", {}), &album_)[4], year) << date;
  }
}

TEST_F(TagManagerTest, TheCurrentTitleComesFromTheTagElseFromTheFileName) {
  manager_.GetFile().LoadFile(Mp3("Band - Tagless Title.mp3", {}));
  // With no tag, the title is the part of the file name after "Band - ", with the extension
  // dropped.
  EXPECT_EQ(manager_.GetCurrentTitle(), "Tagless Title");
  manager_.GetFile().LoadFile(Mp3("Band - Name.mp3", {TextFrame("TIT2", "Tagged Title")}));
  EXPECT_EQ(manager_.GetCurrentTitle(), "Tagged Title");
}

// position and playing are what GetListPos and IsPlaying answer; calls is the rest of the expected
// sequence. Only a playing value of 1 asks for the output time; any non-zero value resumes,
// jumping to 0 when the time was not read; 0 leaves the player stopped; a position of -1 skips
// UpdateEntry.
TEST_F(TagManagerTest, RepairStopsThePlayerWritesUpdatesTheEntryAndResumes) {
  struct Case {
    std::int32_t position;
    int playing;
    std::vector<std::string> calls;  // after GetListPos and IsPlaying
  };
  const std::string path = Mp3("07 - Song.mp3", {TextFrame("TIT2", "Old")});
  const std::string entry = "UpdateEntry " + path;
  for (const Case& c : {
           Case{3, 1, {"GetOutputTime", "Stop", entry + " 3", "Play", "JumpToTime 61000"}},
           Case{0, 3, {"Stop", entry + " 0", "Play", "JumpToTime 0"}},
           Case{2, 0, {"Stop", entry + " 2"}},
           Case{-1, 1, {"GetOutputTime", "Stop", "Play", "JumpToTime 61000"}},
       }) {
    // Read on each pass: after the first repair the file already holds the new texts, and the copy
    // made at Stop must still match the bytes from before this pass's write.
    const std::string before = ReadFileBytes(path);
    manager_.GetFile().LoadFile(path);
    manager_.BuildProposal(&album_);
    // The player is given the song's path so it copies the file's bytes at Stop and UpdateEntry.
    RecordingPlayer player(c.position, c.playing, 61000, path);
    EXPECT_EQ(manager_.RepairFile(player), 1);
    std::vector<std::string> expected = {"GetListPos", "IsPlaying"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(player.calls, expected);
    EXPECT_EQ(player.bytesAtStop, before) << "written before the player let go";
    // Only a position of 0 or more calls UpdateEntry, so otherwise the copy is empty.
    if (c.position >= 0) {
      EXPECT_EQ(player.bytesAtUpdate, ReadFileBytes(path)) << "entry updated before the write";
    }
    // The manager's loaded file reads the title just written, the matched track's "Second".
    EXPECT_EQ(manager_.GetFile().GetInfo().Get(TagText::kTitle), "Second");
    EXPECT_STREQ(RepairStatusText(1), "Tag changed");
  }
}

TEST_F(TagManagerTest, RepairWritesTheProposalAsTypedWithVersion1OnlyAsSet) {
  const std::string path = Mp3("a.mp3", {TextFrame("TCOP", "(c) File"), TextFrame("TENC", "File Encoder")});
  prefs_.m_bV1Only = 1;
  manager_.GetFile().LoadFile(path);
  manager_.BuildProposal(&album_);
  // An edit made after the build is what gets written, over the album's "Second".
  manager_.GetProposal().Set(TagText::kTitle, "Typed Title");
  RecordingPlayer player(-1, 0, 0);
  ASSERT_EQ(manager_.RepairFile(player), 1);
  CTagFile fresh;
  fresh.LoadFile(path);
  EXPECT_EQ(Texts(fresh.GetInfo()), (std::vector<std::string>{"2", "Typed Title", "Album Artist", "Album Title", "2002",
                                                               "Pop, Rock", "", "(c) File", "", "File Encoder"}));
}

TEST_F(TagManagerTest, AFailedWriteIsReportedAndThePlayerStillResumes) {
  // The file has no tag, and no album is used.
  const std::string path = Mp3("a.mp3", {});
  manager_.GetFile().LoadFile(path);
  manager_.BuildProposal(nullptr);
  // A folder with the file's path makes the write fail while the loaded state still names the
  // path.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  RecordingPlayer player(4, 1, 1234);
  EXPECT_EQ(manager_.RepairFile(player), 0);
  // Even on failure the full sequence runs: the playlist entry is updated and playback resumes at
  // the saved time.
  EXPECT_EQ(player.calls, (std::vector<std::string>{"GetListPos", "IsPlaying", "GetOutputTime", "Stop",
                                                     "UpdateEntry " + path + " 4", "Play", "JumpToTime 1234"}));
}

}  // namespace

namespace {

// A FLAC, WAV, Ogg, MP4 or WMA file in the playlist is shown, but neither written nor renamed,
// and the player goes on untouched.
TEST_F(TagManagerTest, AFileOfAnotherFormatIsNeitherRepairedNorRenamedAndThePlayerIsLeftAlone) {
  // A name format is set so RenameFile would have a new name to produce for an MP3.
  prefs_.m_strFileNameFormat = "ARTIST - TITLE";
  std::filesystem::create_directories(dir_.path() / "Band");
  for (const OtherAudio& other : OtherAudioFiles()) {
    SCOPED_TRACE(other.kind);
    // Every kind is written under the same .flac name, overwriting the last; loading decides by
    // content, not by extension.
    const std::string path = (dir_.path() / "Band" / "Band - Song.flac").string();
    WriteFileBytes(path, other.bytes);
    manager_.GetFile().LoadFile(path);
    ASSERT_EQ(manager_.BuildProposal(&album_), 1);
    RecordingPlayer player(0, 1, 500, path);
    EXPECT_EQ(manager_.RepairFile(player), 0);
    EXPECT_EQ(manager_.RenameFile(player), 0);
    // Neither call touches the player, not even to ask its position.
    EXPECT_TRUE(player.calls.empty());
    EXPECT_EQ(ReadFileBytes(path), other.bytes);
    EXPECT_EQ(FolderEntries((dir_.path() / "Band").string()), std::vector<std::string>{"Band - Song.flac"});
  }
}

}  // namespace
