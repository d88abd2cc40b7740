/*
 * Tests the undo journal and the undoing of its groups. The fixture connects a CTagManager to a
 * CUndoJournal in the scratch folder and uses a PlaylistPlayer, so each repair or rename made
 * through the manager is recorded. The tests read groups back with ReadGroups, pick one with
 * LastUndoable or UnfinishedRun, and take it back with UndoGroup. They then check the file bytes,
 * the playlist entries, what the player was told and the UndoReport text. Journal-format tests
 * cover every recorded field, a cut or damaged last entry, the limits on groups and bytes, and a
 * full disk.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files.h"
#include "prefs/preferences.h"
#include "tags/file_ops.h"
#include "tags/tag_manager.h"
#include "tags/undo.h"
#include "tags/undo_journal.h"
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

// Every row differs from what TaggedMp3 holds, so any repair changes the file.
const std::vector<std::string> kNewTexts = {"7", "New Title", "New Artist", "New Album", "2001",
                                            "Rock", "", "(c) New", "http://new.example/", "New Encoder"};

// Both tag versions; a padding of 0 leaves no room, so the new tag must grow and the audio must
// move.
std::string TaggedMp3(std::size_t padding) {
  return V23Tag({TextFrame("TIT2", "Old Title"), TextFrame("TPE1", "Old Artist")}, padding) + SilentAudio(6) +
         V1Tag("Old Title", "Old Artist", "Old Album", "1999", "", 3, 17);
}

// Another program's change: other bytes of the same size, or only a later write time.
void TouchBySize(const std::string& path) { WriteFileBytes(path, ReadFileBytes(path) + "x"); }
// Moves the write time an hour later without changing a byte, so only the stamp tells that the
// file changed.
void TouchByTime(const std::string& path) {
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::hours(1));
}

// A separate CTagFile reads the file fresh, independent of the manager's loaded copy.
std::string TitleOf(const std::string& path) {
  CTagFile file;
  file.LoadFile(path);
  return file.GetInfo().Get(TagText::kTitle);
}

class UndoTest : public ::testing::Test {
 protected:
  // dir_ is declared first, so the preference and journal paths lie inside it; the journal file
  // cvundo.dat is why it appears in folder listings below.
  UndoTest() : prefs_(dir_.File("none.dat")), tags_(prefs_, "http://site.example/"), journal_(dir_.File("cvundo.dat")) {
    prefs_.m_strFileNameFormat = "ARTIST - TITLE";
    // From here on, every repair and rename through tags_ is written to the journal.
    tags_.SetJournal(&journal_);
  }
  // Loads the file and writes the new texts into it, as the Repair button does.
  int Repair(const std::string& path) {
    tags_.GetFile().LoadFile(path);
    tags_.GetProposal() = Proposal(kNewTexts);
    return tags_.RepairFile(player_);
  }
  // What the player was told since it had been told that many things.
  std::vector<std::string> SteeringSince(std::size_t count) const {
    // Steering returns a copy, and count must not exceed its length.
    const std::vector<std::string> all = player_.Steering();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(count), all.end());
  }
  CUndoOutcome UndoLast() {
    // Read from the journal file on each call, so the group list always reflects what is on disk.
    const std::vector<CUndoGroup> groups = journal_.ReadGroups();
    const CUndoGroup* last = LastUndoable(groups);
    EXPECT_NE(last, nullptr);
    // A missing group fails the test through EXPECT_NE but returns an empty outcome instead of
    // dereferencing null.
    return last ? UndoGroup(journal_, *last, player_, tags_.GetFile()) : CUndoOutcome();
  }

  TempDir dir_;
  CPreferences prefs_;
  CTagManager tags_;
  CUndoJournal journal_;
  PlaylistPlayer player_;
};

// --- The journal's format ---

TEST_F(UndoTest, EveryFieldComesBackFromTheFile) {
  const std::string song = dir_.File("song.mp3"), cover = dir_.File("cover.jpg"), renamed = dir_.File("b.mp3");
  WriteFileBytes(song, TaggedMp3(40));
  WriteFileBytes(cover, "old picture bytes");
  CFileStamp songBefore, coverBefore;
  ASSERT_TRUE(ReadFileStamp(song, songBefore));
  ASSERT_TRUE(ReadFileStamp(cover, coverBefore));

  // The first group is ended; the second is begun and never ended, so it must read back
  // unfinished.
  ASSERT_TRUE(journal_.BeginGroup(UndoGroupKind::kRepairAll));
  ASSERT_TRUE(journal_.RecordTags(song));
  // Appends five bytes, so the recorded after-stamp must be the old size plus 5.
  WriteFileBytes(song, ReadFileBytes(song) + "grown");
  journal_.RecordAfter(song);
  ASSERT_TRUE(journal_.RecordRename(song, renamed));
  journal_.EndGroup();
  ASSERT_TRUE(journal_.BeginGroup(UndoGroupKind::kCoverSave));
  ASSERT_TRUE(journal_.RecordPicture(cover));

  const std::vector<CUndoGroup> groups = journal_.ReadGroups();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].kind, UndoGroupKind::kRepairAll);
  EXPECT_TRUE(groups[0].finished);
  ASSERT_EQ(groups[0].changes.size(), 2u);
  const CUndoChange& tags = groups[0].changes[0];
  // The recorded tags are the exact bytes of both tags from the file as it was written.
  const Mp3Parts parts = SplitMp3(TaggedMp3(40));
  EXPECT_EQ(tags.kind, UndoChangeKind::kTags);
  EXPECT_EQ(tags.path, song);
  EXPECT_EQ(tags.v2, parts.v2);
  EXPECT_EQ(tags.v1, parts.v1);
  EXPECT_TRUE(tags.before == songBefore);
  ASSERT_TRUE(tags.hasAfter);
  EXPECT_EQ(tags.after.size, songBefore.size + 5);
  const CUndoChange& rename = groups[0].changes[1];
  EXPECT_EQ(rename.kind, UndoChangeKind::kRename);
  EXPECT_EQ(rename.newPath, renamed);
  EXPECT_FALSE(rename.hasAfter);
  EXPECT_EQ(groups[1].kind, UndoGroupKind::kCoverSave);
  EXPECT_FALSE(groups[1].finished) << "its end was never recorded";
  ASSERT_EQ(groups[1].changes.size(), 1u);
  EXPECT_EQ(groups[1].changes[0].picture, "old picture bytes");
  EXPECT_TRUE(groups[1].changes[0].before == coverBefore);
  // Ids grow with each group begun.
  EXPECT_GT(groups[1].id, groups[0].id);
}

TEST_F(UndoTest, ACutOrDamagedLastEntryIsIgnoredAndTheNextGroupIsReadBehindTheRest) {
  const std::string song = dir_.File("song.mp3");
  WriteFileBytes(song, TaggedMp3(0));
  ASSERT_TRUE(journal_.BeginGroup(UndoGroupKind::kRepair));
  ASSERT_TRUE(journal_.RecordTags(song));
  journal_.EndGroup();
  const std::string whole = ReadFileBytes(journal_.GetPath());
  ASSERT_TRUE(journal_.BeginGroup(UndoGroupKind::kRename));
  // The journal's size after BeginGroup, that is, where the rename entry begins.
  const std::size_t lastEntry = ReadFileBytes(journal_.GetPath()).size();
  ASSERT_TRUE(journal_.RecordRename(song, dir_.File("other.mp3")));
  const std::string longer = ReadFileBytes(journal_.GetPath());
  // The end entry comes after longer was taken, so in every case below the second group is
  // unfinished.
  journal_.EndGroup();

  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string damaged = longer;
  // Flips bits in a byte three from the end, inside the rename entry's payload.
  damaged[longer.size() - 3] ^= 0x55;
  // Cut five bytes into the entry's header, cut by its last byte, or whole with one byte changed:
  // each must drop only that entry.
  const std::vector<Case> cases = {{"cut in its header", longer.substr(0, lastEntry + 5)},
                                   {"cut in its payload", longer.substr(0, longer.size() - 1)},
                                   {"a byte changed", damaged}};
  for (const Case& c : cases) {
    WriteFileBytes(journal_.GetPath(), c.bytes);
    CUndoJournal reopened(journal_.GetPath());
    std::vector<CUndoGroup> groups = reopened.ReadGroups();
    ASSERT_EQ(groups.size(), 2u) << c.what;
    EXPECT_EQ(groups[0].changes.size(), 1u) << c.what;
    EXPECT_TRUE(groups[0].finished) << c.what;
    EXPECT_TRUE(groups[1].changes.empty()) << c.what << ": the rename entry is cut";
    // The broken entry goes before the next group, which would otherwise hide behind it.
    ASSERT_TRUE(reopened.BeginGroup(UndoGroupKind::kRepair)) << c.what;
    ASSERT_TRUE(reopened.RecordTags(song)) << c.what;
    reopened.EndGroup();
    groups = reopened.ReadGroups();
    ASSERT_EQ(groups.size(), 3u) << c.what;
    EXPECT_EQ(groups[2].changes.size(), 1u) << c.what;
    EXPECT_TRUE(groups[2].finished) << c.what;
  }
}

TEST_F(UndoTest, OnlyTheNewestTwentyGroupsStay) {
  const std::string song = dir_.File("song.mp3");
  WriteFileBytes(song, TaggedMp3(0));
  // Each repair outside an open group makes a group of its own, numbered from 1, so 25 repairs
  // drop ids 1 to 5.
  for (int i = 0; i < 25; ++i) ASSERT_EQ(Repair(song), 1);
  const std::vector<CUndoGroup> groups = journal_.ReadGroups();
  ASSERT_EQ(groups.size(), kUndoKeptGroups);
  EXPECT_EQ(groups.front().id, 6u);
  EXPECT_EQ(groups.back().id, 25u);
}

TEST_F(UndoTest, OldGroupsGoWhenTheJournalWouldPassFiftyMegabytes) {
  const std::string picture = dir_.File("big.jpg");
  // Twenty megabytes of picture, so each group's entry is about that size.
  WriteFileBytes(picture, std::string(20 * 1024 * 1024, 'p'));
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(journal_.BeginGroup(UndoGroupKind::kCoverSave));
    ASSERT_TRUE(journal_.RecordPicture(picture));
    journal_.EndGroup();
  }
  // Two pictures of 20 MB fit; the third group pushed the first out.
  const std::vector<CUndoGroup> groups = journal_.ReadGroups();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].id, 2u);
  EXPECT_EQ(groups[1].id, 3u);
  std::uint64_t size = 0;
  ASSERT_TRUE(files::FileSize(journal_.GetPath(), size));
  EXPECT_LE(size, kUndoKeptBytes);
}

TEST(UndoFullDisk, AnEntryThatCannotBeFlushedMeansTheFileIsNotChanged) {
  // SMALL_DISK names a small mounted disk; the test runs only when its small-disk marker file is
  // present.
  const std::string disk = SMALL_DISK;
  if (!files::IsRegularFile(disk + "/small-disk")) GTEST_SKIP() << "no small disk at " << disk << " (mounting it needs root)";
  TempDir dir;
  const std::string song = dir.File("song.mp3");
  const std::string filler = disk + "/filler";
  // A tag larger than the page the journal's file already holds, so the entry needs new room.
  WriteFileBytes(song, TaggedMp3(16 * 1024));
  const std::string before = ReadFileBytes(song);
  CPreferences prefs(dir.File("none.dat"));
  CTagManager tags(prefs, "http://site.example/");
  CUndoJournal journal(disk + "/cvundo.dat");
  tags.SetJournal(&journal);
  PlaylistPlayer player({song});
  // The run's group starts while there is room; then the disk fills up.
  ASSERT_TRUE(journal.BeginGroup(UndoGroupKind::kRepairAll));
  const std::string journalBefore = ReadFileBytes(journal.GetPath());
  testing_support::FillDisk(filler);
  tags.GetFile().LoadFile(song);
  tags.GetProposal() = Proposal(kNewTexts);
  // The journal entry could not be flushed, so the repair stops before the player is stopped and
  // before the file is touched.
  EXPECT_EQ(tags.RepairFile(player), 0);
  EXPECT_EQ(ReadFileBytes(song), before);
  EXPECT_TRUE(player.Steering().empty()) << "the player is not even stopped";
  // Whatever part of the entry was written is taken away again, leaving the journal as it was.
  EXPECT_EQ(ReadFileBytes(journal.GetPath()), journalBefore) << "no cut entry is left behind";
  journal.EndGroup();
  // The filler is removed first, so there is room again; the journal is removed because it lies
  // outside the scratch folder.
  tagfiles::RemoveFile(filler);
  tagfiles::RemoveFile(journal.GetPath());
}

// --- Undo ---

TEST_F(UndoTest, ARepairIsTakenBackByteForByteWhateverTheTagsWere) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Tag layouts from room to spare to no tag at all; each must come back byte for byte.
  const std::vector<Case> cases = {
      {"both tags, room to spare", TaggedMp3(600)},
      {"both tags, the new one grows", TaggedMp3(0)},
      {"version 1 only", SilentAudio(6) + V1Tag("T", "A", "B", "1999", "", 1, 1)},
      {"version 2 only", V23Tag({TextFrame("TIT2", "Only")}, 10) + SilentAudio(6)},
      {"no tag at all", SilentAudio(6)},
  };
  for (const Case& c : cases) {
    const std::string song = dir_.File("song.mp3");
    WriteFileBytes(song, c.bytes);
    player_.entries = {dir_.File("other.mp3"), song};
    // The song is entry 1, playing at 5000 ms, so undo must stop, update that entry and resume at
    // the same time.
    player_.position = 1, player_.state = 1, player_.time = 5000;
    ASSERT_EQ(Repair(song), 1) << c.what;
    ASSERT_NE(ReadFileBytes(song), c.bytes) << c.what;
    // What the repair itself told the player is counted out, so only what undo tells it is
    // compared.
    const std::size_t steered = player_.Steering().size();
    const CUndoOutcome outcome = UndoLast();
    EXPECT_EQ(UndoReport(outcome), "Undone 1 of 1") << c.what;
    EXPECT_EQ(ReadFileBytes(song), c.bytes) << c.what;
    EXPECT_EQ(SteeringSince(steered), (std::vector<std::string>{"Stop", "UpdateEntry " + song + " 1", "Play", "JumpToTime 5000"}))
        << c.what;
    // After undo the manager's loaded file is read again, so the page shows the restored title.
    EXPECT_EQ(tags_.GetFile().GetInfo().Get(TagText::kTitle), TitleOf(song)) << c.what << ": the page reads it again";
    // Once a group is taken back, LastUndoable no longer offers it.
    EXPECT_EQ(LastUndoable(journal_.ReadGroups()), nullptr) << c.what << ": taken back once only";
  }
}

TEST_F(UndoTest, ARenameGoesBackWithItsPlaylistEntry) {
  // The new name follows the "ARTIST - TITLE" format filled from the file's old tags.
  const std::string song = dir_.File("song.mp3"), renamed = dir_.File("Old Artist - Old Title.mp3");
  WriteFileBytes(song, TaggedMp3(0));
  player_.entries = {dir_.File("first.mp3"), song, dir_.File("last.mp3")};
  player_.position = 1;
  tags_.GetFile().LoadFile(song);
  ASSERT_EQ(tags_.RenameFile(player_), 1);
  ASSERT_EQ(player_.entries[1], renamed);
  const std::size_t steered = player_.Steering().size();
  EXPECT_EQ(UndoReport(UndoLast()), "Undone 1 of 1");
  EXPECT_EQ(FolderEntries(dir_.path().string()), (std::vector<std::string>{"cvundo.dat", "song.mp3"}));
  EXPECT_EQ(ReadFileBytes(song), TaggedMp3(0));
  EXPECT_EQ(player_.entries, (std::vector<std::string>{dir_.File("first.mp3"), song, dir_.File("last.mp3")}));
  // The playlist entry is put back by deleting it at its index, inserting the old path there and
  // selecting it again.
  EXPECT_EQ(SteeringSince(steered), (std::vector<std::string>{"Stop", "DeleteIndex 1", "InsertFile " + song + " 1", "SetListPos 1"}));
  // The manager's loaded file follows the name back.
  EXPECT_EQ(tags_.GetFile().GetPath(), song);
}

TEST_F(UndoTest, ANameGoesBackOnlyWhenItIsFree) {
  const std::string song = dir_.File("song.mp3"), renamed = dir_.File("Old Artist - Old Title.mp3");
  WriteFileBytes(song, TaggedMp3(0));
  player_.entries = {song};
  tags_.GetFile().LoadFile(song);
  ASSERT_EQ(tags_.RenameFile(player_), 1);
  // Another file now has the old name, so putting the renamed file back would overwrite it.
  WriteFileBytes(song, "another file took the old name");
  // The report names the file under its current name, which stayed where it was.
  EXPECT_EQ(UndoReport(UndoLast()), "Undone 0 of 1; 1 name taken: Old Artist - Old Title.mp3");
  EXPECT_EQ(ReadFileBytes(song), "another file took the old name");
  EXPECT_EQ(ReadFileBytes(renamed), TaggedMp3(0));
  EXPECT_EQ(player_.entries, std::vector<std::string>{renamed});
}

TEST_F(UndoTest, AFileChangedSinceIsSkippedAndNamedWhileTheRestOfTheRunGoesBack) {
  struct Case {
    const char* what;
    void (*touch)(const std::string&);
  };
  for (const Case& c : {Case{"other bytes", TouchBySize}, Case{"a later write time", TouchByTime}}) {
    std::vector<std::string> songs;
    // Repairs made inside an open group join it instead of starting their own, so one group holds
    // all three files.
    ASSERT_TRUE(journal_.BeginGroup(UndoGroupKind::kRepairAll));
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
      songs.push_back(dir_.File(name));
      WriteFileBytes(songs.back(), TaggedMp3(0));
      ASSERT_EQ(Repair(songs.back()), 1) << c.what;
    }
    journal_.EndGroup();
    c.touch(songs[1]);
    const std::string touched = ReadFileBytes(songs[1]);
    // Only the touched file is skipped; by size or by time alone, the stamp no longer matches the
    // one recorded after the repair.
    EXPECT_EQ(UndoReport(UndoLast()), "Undone 2 of 3; 1 file changed since: b.mp3") << c.what;
    EXPECT_EQ(ReadFileBytes(songs[0]), TaggedMp3(0)) << c.what;
    EXPECT_EQ(ReadFileBytes(songs[1]), touched) << c.what << ": left as the other program left it";
    EXPECT_EQ(ReadFileBytes(songs[2]), TaggedMp3(0)) << c.what;
  }
}

TEST_F(UndoTest, ARunCutShortByACrashIsFoundAndTakenBackWithTheChangeThatWasUnderWay) {
  std::vector<std::string> songs;
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) {
    songs.push_back(dir_.File(name));
    WriteFileBytes(songs.back(), TaggedMp3(0));
  }
  {
    // A second journal object on the same file stands for the running program; leaving the block
    // without EndGroup mimics the crash.
    CUndoJournal running(journal_.GetPath());
    tags_.SetJournal(&running);
    ASSERT_TRUE(running.BeginGroup(UndoGroupKind::kRepairAll));
    ASSERT_EQ(Repair(songs[0]), 1);
    ASSERT_EQ(Repair(songs[1]), 1);
    // The third file was written, but the program died before it recorded the new stamp; the
    // fourth was recorded and never touched. Nothing ends the group.
    ASSERT_TRUE(running.RecordTags(songs[2]));
    // Written with the original audio behind a half tag, so it differs from what was recorded
    // while no after-stamp exists.
    WriteFileBytes(songs[2], V23Tag({TextFrame("TIT2", "Half written")}, 0) + SplitMp3(TaggedMp3(0)).audio);
    // Recorded but never changed, so undoing it writes back what is already there.
    ASSERT_TRUE(running.RecordTags(songs[3]));
  }
  tags_.SetJournal(&journal_);
  const std::vector<CUndoGroup> groups = journal_.ReadGroups();
  const CUndoGroup* unfinished = UnfinishedRun(groups);
  ASSERT_NE(unfinished, nullptr);
  // The question counts every file recorded in the group, including the two with no after-stamp.
  EXPECT_EQ(UndoQuestion(*unfinished),
            "Corvantis stopped in the middle of \"Repair all\" (4 files).\nDo you want to undo what it changed?");
  // All four come back, including the one changed without an after-stamp and the one never
  // touched.
  EXPECT_EQ(UndoReport(UndoGroup(journal_, *unfinished, player_, tags_.GetFile())), "Undone 4 of 4");
  for (const std::string& song : songs) EXPECT_EQ(ReadFileBytes(song), TaggedMp3(0)) << song;
  // Once undone, the run no longer counts as unfinished.
  EXPECT_EQ(UnfinishedRun(journal_.ReadGroups()), nullptr);
}

TEST_F(UndoTest, ARenameRunGoesBackExceptWhereTheOldNameWasTaken) {
  ASSERT_TRUE(journal_.BeginGroup(UndoGroupKind::kRenameAll));
  std::vector<std::string> songs;
  int n = 0;
  for (const char* name : {"a.mp3", "b.mp3"}) {
    songs.push_back(dir_.File(name));
    WriteFileBytes(songs.back(), V23Tag({TextFrame("TIT2", "T" + std::to_string(++n)), TextFrame("TPE1", "A")}, 0) +
                                     SilentAudio(4));
    player_.entries.push_back(songs.back());
  }
  for (int i = 0; i < 2; ++i) {
    // The position must point at the file being renamed so RenameFile updates the right playlist
    // entry.
    player_.position = i;
    tags_.GetFile().LoadFile(player_.entries[i]);
    ASSERT_EQ(tags_.RenameFile(player_), 1);
  }
  journal_.EndGroup();
  EXPECT_EQ(player_.entries, (std::vector<std::string>{dir_.File("A - T1.mp3"), dir_.File("A - T2.mp3")}));
  const std::vector<CUndoGroup> groups = journal_.ReadGroups();
  ASSERT_NE(LastUndoable(groups), nullptr);
  // The question names the run by its kind and counts its files.
  EXPECT_EQ(UndoQuestion(*LastUndoable(groups)), "Undo \"Rename all\" (2 files)?");
  EXPECT_EQ(UndoReport(UndoLast()), "Undone 2 of 2");
  EXPECT_EQ(player_.entries, songs);
  EXPECT_EQ(FolderEntries(dir_.path().string()), (std::vector<std::string>{"a.mp3", "b.mp3", "cvundo.dat"}));
}

TEST_F(UndoTest, AReplacedPictureComesBackWholeUnlessChangedSince) {
  const std::string cover = dir_.File("Band - Album.jpg");
  // Run twice on the same cover: once left alone, once touched after the save.
  for (bool touched : {false, true}) {
    WriteFileBytes(cover, "old picture");
    // Records the picture before it is overwritten; CoverSaved then records the new stamp and ends
    // the group.
    ASSERT_TRUE(journal_.RecordCoverSave(cover));
    WriteFileBytes(cover, "new picture, longer");
    journal_.CoverSaved(cover);
    // Only the write time changes, and that alone makes undo skip the file.
    if (touched) TouchByTime(cover);
    const std::vector<CUndoGroup> groups = journal_.ReadGroups();
    ASSERT_TRUE(groups.back().finished);
    EXPECT_EQ(DescribeUndo(*LastUndoable(groups)), "the cover saved over Band - Album.jpg");
    EXPECT_EQ(UndoReport(UndoLast()), touched ? "Undone 0 of 1; 1 file changed since: Band - Album.jpg" : "Undone 1 of 1");
    EXPECT_EQ(ReadFileBytes(cover), touched ? "new picture, longer" : "old picture");
  }
}

TEST_F(UndoTest, ACoverSavedAsANewFileRecordsNothing) {
  const std::string cover = dir_.File("Band - Album.jpg");
  // The cover does not exist yet, so there are no old bytes to keep.
  ASSERT_TRUE(journal_.RecordCoverSave(cover));
  WriteFileBytes(cover, "new picture");
  journal_.CoverSaved(cover);
  EXPECT_TRUE(journal_.ReadGroups().empty());
  // Nothing recorded, and no group is left open for later changes to join.
  EXPECT_FALSE(journal_.InGroup());
}

// The outcome holds the number undone, the total, and the paths changed since, with their names
// taken and not written; the report shows only file names after the last backslash, with singular
// or plural wording by count, in that order.
TEST(UndoReportText, NamesEverySkipByItsReason) {
  struct Case {
    CUndoOutcome outcome;
    const char* text;
  };
  const std::vector<Case> cases = {
      {{40, 40, {}, {}, {}}, "Undone 40 of 40"},
      {{38, 40, {"C:\\Music\\a.mp3", "C:\\Music\\b.mp3"}, {}, {}}, "Undone 38 of 40; 2 files changed since: a.mp3, b.mp3"},
      {{1, 3, {}, {"C:\\x.mp3"}, {"C:\\y.mp3"}}, "Undone 1 of 3; 1 name taken: x.mp3; 1 file not written: y.mp3"},
  };
  for (const Case& c : cases) EXPECT_EQ(UndoReport(c.outcome), c.text);
}

}  // namespace
