// A repair with the preference to embed the cover: the picture frame read back by the program's
// tag reader and by TagLib, the other pictures kept, and the cases that embed nothing.
#include <gtest/gtest.h>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/album.h"
#include "catalogue/naming.h"
#include "covers/embedded_cover.h"
#include "prefs/preferences.h"
#include "prefs/site_settings.h"
#include "tags/playlist_runs.h"
#include "tags/tag_manager.h"
#include "tags/undo.h"
#include "tags/undo_journal.h"
#include "tests/tags/tag_test_support.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/playlist_player.h"
#include "tests/support/test_support.h"
#include "tests/tags/mp3_fixture.h"

namespace {

using namespace tagtest;
using jpegtest::JpegFacts;
using jpegtest::MakeJpeg;
using jpegtest::ReadJpeg;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

std::string PictureFrame(const std::string& mime, char type, const std::string& description, const std::string& data) {
  return V23Frame("APIC", std::string(1, '\0') + mime + '\0' + type + description + '\0' + data);
}

// A picture as TagLib reads it.
struct Picture {
  std::string mime;
  int type = -1;
  std::string description;
  std::string data;
  bool operator==(const Picture& o) const {
    return mime == o.mime && type == o.type && description == o.description && data == o.data;
  }
};

std::vector<Picture> TagLibPictures(const std::string& path) {
  TagLib::MPEG::File file(path.c_str(), false);
  std::vector<Picture> pictures;
  if (!file.ID3v2Tag()) return pictures;
  for (TagLib::ID3v2::Frame* frame : file.ID3v2Tag()->frameListMap()["APIC"]) {
    const auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame);
    if (!picture) continue;
    const TagLib::ByteVector data = picture->picture();
    pictures.push_back({picture->mimeType().to8Bit(), static_cast<int>(picture->type()),
                        picture->description().to8Bit(), std::string(data.data(), data.size())});
  }
  return pictures;
}

std::string TagLibTitle(const std::string& path) {
  TagLib::MPEG::File file(path.c_str(), false);
  return file.ID3v2Tag() ? file.ID3v2Tag()->title().to8Bit() : std::string();
}

class FrontCoverTest : public ::testing::Test {
 protected:
  FrontCoverTest() : prefs_(""), manager_(prefs_, CSiteSettings().WebsiteUrl()) {
    previousCache_ = CacheFolder();
    SetCacheFolder(dir_.File("cache"));
    album_.SetArtistKey("band");
    album_.SetAsin("B000COVER1");
    album_.SetArtist("Band");
    album_.SetProductName("The Album");
    std::filesystem::create_directories(std::filesystem::path(album_.GetLargePictureFileName()).parent_path());
    prefs_.m_bEmbedCover = 1;
    manager_.SetFrontCoverSource(EmbeddedCoverOf);
  }
  ~FrontCoverTest() override { SetCacheFolder(previousCache_); }

  // A file with three pictures (another picture, a back cover and an old front cover) behind
  // its title, with little padding, so that the new cover makes the tag grow.
  std::string Mp3() {
    const std::string path = dir_.File("song.mp3");
    WriteFileBytes(path, V23Tag({TextFrame("TIT2", "Old title"), other_, back_, PictureFrame("image/jpeg", 3, "old", "OLD")}, 64) +
                             SilentAudio(20));
    return path;
  }
  int Repair(const std::string& path, const CAlbum* album) {
    manager_.GetFile().LoadFile(path);
    manager_.BuildProposal(album);
    manager_.GetProposal().Set(TagText::kTitle, "New title");
    testing_support::PlaylistPlayer player;
    return manager_.RepairFile(player);
  }

  TempDir dir_;
  std::string previousCache_;
  CPreferences prefs_;
  CTagManager manager_;
  CAlbum album_;
  const std::string other_ = PictureFrame("image/png", 0, "band photo", "\x89PNG-not-really");
  const std::string back_ = PictureFrame("image/jpeg", 4, "back", MakeJpeg(64, 64, true));
};

TEST_F(FrontCoverTest, RepairEmbedsTheLargeCoverAsABoundedBaselineJpegAndKeepsTheOtherPictures) {
  WriteFileBytes(album_.GetLargePictureFileName(), MakeJpeg(1200, 800, true));
  WriteFileBytes(album_.GetPictureFileName(), MakeJpeg(160, 160, false));
  const std::string path = Mp3();
  const std::string before = ReadFileBytes(path);
  const std::vector<Picture> pictures = TagLibPictures(path);
  ASSERT_EQ(pictures.size(), 3u);

  ASSERT_EQ(Repair(path, &album_), 1);

  CId3Tag reader;
  reader.Link(path);
  const std::string cover = reader.GetFrontCover();
  const JpegFacts facts = ReadJpeg(cover);
  ASSERT_TRUE(facts.decodes);
  EXPECT_TRUE(facts.baseline);
  EXPECT_EQ(facts.width, 500u);
  EXPECT_EQ(facts.height, 333u);
  EXPECT_LE(cover.size(), kEmbeddedCoverMaxBytes);
  EXPECT_EQ(reader.GetText(TagText::kTitle), "New title");

  // TagLib sees one front cover, the program's, and the other two pictures as they were.
  const std::vector<Picture> after = TagLibPictures(path);
  ASSERT_EQ(after.size(), 3u);
  const Picture front{"image/jpeg", TagLib::ID3v2::AttachedPictureFrame::FrontCover, "", cover};
  EXPECT_EQ(std::count(after.begin(), after.end(), front), 1);
  EXPECT_EQ(std::count(after.begin(), after.end(), pictures[0]), 1);
  EXPECT_EQ(std::count(after.begin(), after.end(), pictures[1]), 1);
  EXPECT_EQ(TagLibTitle(path), "New title");
  EXPECT_EQ(AudioStream(ReadFileBytes(path)), AudioStream(before));
  EXPECT_EQ(LeadingTags(ReadFileBytes(path)), 1u);
}

// The cover grows the tag until the file is copied whole; Undo brings back every byte, the old
// front cover and the other pictures with them.
TEST_F(FrontCoverTest, UndoTakesTheEmbeddedCoverBackWithTheRestOfTheTag) {
  WriteFileBytes(album_.GetLargePictureFileName(), MakeJpeg(1200, 800, true));
  CUndoJournal journal(dir_.File("cvundo.dat"));
  manager_.SetJournal(&journal);
  const std::string path = Mp3();
  const std::string before = ReadFileBytes(path);
  ASSERT_EQ(Repair(path, &album_), 1);
  CId3Tag reader;
  reader.Link(path);
  ASSERT_TRUE(ReadJpeg(reader.GetFrontCover()).decodes);

  const std::vector<CUndoGroup> groups = journal.ReadGroups();
  const CUndoGroup* last = LastUndoable(groups);
  ASSERT_NE(last, nullptr);
  testing_support::PlaylistPlayer player;
  EXPECT_EQ(UndoReport(UndoGroup(journal, *last, player, manager_.GetFile())), "Undone 1 of 1");
  EXPECT_EQ(ReadFileBytes(path), before);
}

// Every case writes the texts; none touches a picture.
TEST_F(FrontCoverTest, NoCoverIsEmbeddedWhenOffForVersion1OnlyWithoutAnAlbumOrWhenItDoesNotDecode) {
  struct Case {
    const char* name;
    int embed, v1Only;
    bool album;
    std::string large, medium;
  } cases[] = {
      {"preference off", 0, 0, true, MakeJpeg(600, 600, false), ""},
      {"version 1 only", 1, 1, true, MakeJpeg(600, 600, false), ""},
      {"no album", 1, 0, false, MakeJpeg(600, 600, false), ""},
      {"cover does not decode", 1, 0, true, jpegtest::UndecodableJpeg(), jpegtest::UndecodableJpeg()},
      {"placeholders only", 1, 0, true, MakeJpeg(8, 8, false), MakeJpeg(8, 8, false)},
  };
  for (const Case& c : cases) {
    prefs_.m_bEmbedCover = c.embed;
    prefs_.m_bV1Only = c.v1Only;
    WriteFileBytes(album_.GetLargePictureFileName(), c.large);
    WriteFileBytes(album_.GetPictureFileName(), c.medium);
    const std::string path = Mp3();
    const std::vector<Picture> pictures = TagLibPictures(path);
    EXPECT_EQ(Repair(path, c.album ? &album_ : nullptr), 1) << c.name;
    EXPECT_EQ(TagLibPictures(path), pictures) << c.name;
    EXPECT_EQ(TagLibTitle(path), "New title") << c.name;
  }
}

// A file's identity: a file rewritten whole is a new file put in place of the old one.
ino_t Inode(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_ino;
}

std::string Cover(std::size_t bytes) { return "\xFF\xD8" + std::string(bytes - 4, '\x33') + "\xFF\xD9"; }

// The tag writer copies the whole file only when the new tag no longer fits into the old one;
// a file copied anyway gets room for the largest cover when covers are embedded, so that a
// later cover (another album's, a larger one that reached the cache) is written in place.
TEST(FrontCoverPadding, AFileRewrittenAnywayGetsRoomForTheCoverAndTheNextCoverFitsInPlace) {
  struct Case {
    const char* name;
    std::size_t padding;       // of the file's tag before the first write
    std::string firstCover;    // "" embeds none
    std::size_t room;          // the room a copied file gets for a cover
    bool firstCopies;          // the first write copies the file
    std::size_t secondCover;   // then a cover of this size
    bool secondCopies;
  } cases[] = {
      {"room for the texts and the cover: in place", 64 * 1024, Cover(20 * 1024), kMaxFrontCoverBytes, false, 0, false},
      {"cover grows the tag: copied with room for the largest", 256, Cover(20 * 1024), kMaxFrontCoverBytes, true,
       kMaxFrontCoverBytes, false},
      {"no cover yet, texts grow the tag: room all the same", 0, "", kMaxFrontCoverBytes, true, kMaxFrontCoverBytes,
       false},
      {"covers not embedded: the usual padding only", 0, "", 0, true, 20 * 1024, true},
  };
  TempDir dir;
  const std::string path = dir.File("song.mp3");
  const std::vector<std::string> texts = {"1", "A title", "An artist", "An album", "2001", "Rock", "", "", "", ""};
  for (const Case& c : cases) {
    const std::string audio = SilentAudio(30);
    WriteFileBytes(path, V23Tag({TextFrame("TIT2", "Old")}, c.padding) + audio);
    CTagFile file;
    file.LoadFile(path);
    ino_t inode = Inode(path);
    ASSERT_TRUE(file.WriteTag(Proposal(texts), false, c.firstCover, c.room)) << c.name;
    EXPECT_EQ(Inode(path) != inode, c.firstCopies) << c.name;
    const std::string first = ReadFileBytes(path);
    EXPECT_EQ(AudioStream(first), AudioStream(audio)) << c.name;
    if (c.secondCover == 0) continue;
    inode = Inode(path);
    ASSERT_TRUE(file.WriteTag(Proposal(texts), false, Cover(c.secondCover), c.room)) << c.name;
    EXPECT_EQ(Inode(path) != inode, c.secondCopies) << c.name;
    if (!c.secondCopies) {
      EXPECT_EQ(ReadFileBytes(path).size(), first.size()) << c.name;
    }
  }
}

// "Repair all": each file gets the cover of the album its artist's cached answer gives; a file
// whose artist was never searched gets none.
class CachedArtistPage : public IPlaylistRunPage {
 public:
  CachedArtistPage(testing_support::PlaylistPlayer& player, CTagManager& tags, const CAlbum& cached)
      : player_(player), tags_(tags), cached_(cached) {}
  CPlayer& ActivePlayer() override { return player_; }
  int RefreshCurrent(const CAlbum* album) override {
    tags_.GetFile().LoadFile(player_.GetPlaylistFile(player_.GetListPos()));
    tags_.BuildProposal(album);
    return 1;
  }
  void ShowStatus(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return true; }
  void Warn(const std::string&) override {}
  bool IsSearching() override { return false; }
  void SearchCache(const std::string& artist) override {
    if (artist == cached_.GetArtist()) tags_.BuildProposal(&cached_);
  }
  void BeginSearch(const std::string&) override {}
  void Repaint() override {}

 private:
  testing_support::PlaylistPlayer& player_;
  CTagManager& tags_;
  const CAlbum& cached_;
};

TEST_F(FrontCoverTest, RepairAllEmbedsEachCachedAlbumsCoverAndNoneForAnArtistNeverSearched) {
  WriteFileBytes(album_.GetLargePictureFileName(), MakeJpeg(640, 480, true));
  testing_support::PlaylistPlayer player;
  for (const char* name : {"Band - One.mp3", "Stranger - Two.mp3", "Band - Three.mp3"}) {
    WriteFileBytes(dir_.File(name), SilentAudio(4));
    player.entries.push_back(dir_.File(name));
  }
  album_.SetArtist("Band ");  // as the file names give it, the space before the dash kept
  CachedArtistPage page(player, manager_, album_);
  CPlaylistRuns(manager_, prefs_, page).RepairAll();
  for (const std::string& path : player.entries) {
    CId3Tag tag;
    tag.Link(path);
    const bool cached = std::filesystem::path(path).filename().string().rfind("Band", 0) == 0;
    EXPECT_EQ(tag.GetText(TagText::kAlbum), cached ? "The Album" : "") << path;
    const JpegFacts facts = ReadJpeg(tag.GetFrontCover());
    EXPECT_EQ(facts.decodes, cached) << path;
    if (cached) {
      EXPECT_EQ(facts.width, 500u) << path;
      EXPECT_EQ(facts.height, 375u) << path;
      EXPECT_TRUE(facts.baseline) << path;
    }
  }
}

}  // namespace
