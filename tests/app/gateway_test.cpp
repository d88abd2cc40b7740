// The program against the catalogue gateway end to end: corvantis.exe (a private copy, its cache
// beside it) asks corvantis-gateway, a Linux process on loopback, which asks the stand-in
// MusicBrainz and Cover Art Archive serving real MusicBrainz answers (both started by the CTest
// fixture, gateway-servers.sh). The artist is Pink Floyd: the data holds "The Dark Side of the
// Moon" with its ten tracks, numbered A1 to B5 on the vinyl, and a rating.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tags/tag_file.h"
#include "tests/app/program.h"
#include "tests/player/standin_process.h"
#include "tests/support/test_support.h"
#include "tests/tags/mp3_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;

constexpr char kReady[] = "Corvantis - Ready";
constexpr char kAsin[] = "M2NT87BH23";  // the album's ASIN made from its MusicBrainz id

// Albums page
constexpr int kAlbumsSearchBox = 1000;
constexpr int kAlbumsStatus = 1001;
constexpr int kAlbumsTracks = 1002;
constexpr int kAlbumsList = 1003;
constexpr int kAlbumsSearch = 1005;
constexpr int kAlbumsRating = 1009;
// ID3 Manager page
constexpr int kPath = 1000;
constexpr int kNewTrack = 1002;
constexpr int kNewAlbum = 1021;
constexpr int kId3Status = 1009;
constexpr int kRepair = 1013;

std::string Caption(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// The line a file of the fixture's state holds ("port").
std::string StateLine(const std::string& file) {
  std::string line = ReadFileBytes(std::string(GATEWAY_STATE) + "/" + file);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

class GatewayEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing_support::SharedTestData("musicbrainz").empty()) GTEST_SKIP() << "shared test data absent: musicbrainz/";
    const std::string port = StateLine("gateway/port");
    ASSERT_FALSE(port.empty()) << "the gateway runs (see " << GATEWAY_STATE << "/gateway/server.out)";
    fs::copy_file(fs::path(ProgramPath()), dir_.path() / "corvantis.exe");
    std::ofstream(dir_.path() / "corvantis.ini") << "catalogue_host_us = 127.0.0.1:" << port
                                                 << "\ncatalogue_host_europe = 127.0.0.1:" << port << "\n";
    fs::create_directories(dir_.path() / "music");
    // A real MP3 of the artist whose tag knows no track number.
    money_ = (dir_.path() / "music" / "Pink Floyd - Money.mp3").string();
    testing_support::WriteFileBytes(
        money_, tagtest::SilentAudio(20) + tagtest::V1Tag("Money", "Pink Floyd", "The Dark Side of the Moon", "", "", 0, 255));
  }

  void StartProgram() {
    program_ = std::make_unique<Program>("", dir_.path().string(), (dir_.path() / "corvantis.exe").string());
    main_ = program_->started() ? program_->WaitForWindow("#32770", kReady, 20000) : nullptr;
    ASSERT_NE(main_, nullptr) << "the program started";
    albums_ = PageNamed(main_, "Albums");
    id3_ = PageNamed(main_, "ID3 Manager");
    ASSERT_TRUE(albums_ && id3_);
  }

  void Click(HWND page, int id) {
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
  }
  bool Idle() const { return ItemText(albums_, kAlbumsSearch) != "Stop" && Caption(main_) == kReady; }
  int Rows(int list) const { return static_cast<int>(SendMessageA(GetDlgItem(albums_, list), LVM_GETITEMCOUNT, 0, 0)); }
  std::string Cell(int list, int row, int column) const { return ListViewText(GetDlgItem(albums_, list), row, column); }

  testing_support::TempDir dir_;
  std::string money_;
  std::unique_ptr<Program> program_;
  HWND main_ = nullptr, albums_ = nullptr, id3_ = nullptr;
};

TEST_F(GatewayEndToEndTest, ATypedSearchListsTheArtistsAlbumsWithCoversTracksAndRatings) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  SetDlgItemTextA(albums_, kAlbumsSearchBox, "Pink Floyd");
  Click(albums_, kAlbumsSearch);
  ASSERT_TRUE(Eventually([&] { return Idle() && Rows(kAlbumsList) > 0; })) << ItemText(albums_, kAlbumsStatus);

  int dark = -1;
  for (int row = 0; row < Rows(kAlbumsList); ++row) {
    EXPECT_EQ(Cell(kAlbumsList, row, 1), "Pink Floyd") << row;
    if (Cell(kAlbumsList, row, 0) == "The Dark Side of the Moon") dark = row;
  }
  ASSERT_GE(dark, 0) << "the album is listed";
  EXPECT_EQ(Cell(kAlbumsList, dark, 2), "10");
  EXPECT_EQ(Cell(kAlbumsList, dark, 3), "1973");

  // The album chosen: its tracks in MusicBrainz's order and its rating from the votes.
  // As the user would: a neighbouring row selected, then the arrow key towards the album.
  const HWND list = GetDlgItem(albums_, kAlbumsList);
  ASSERT_GT(Rows(kAlbumsList), 1);
  SelectListViewRow(list, dark > 0 ? dark - 1 : dark + 1);
  PostMessageA(list, WM_KEYDOWN, dark > 0 ? VK_DOWN : VK_UP, 0);
  ASSERT_TRUE(Eventually([&] { return ItemText(albums_, kAlbumsStatus) == "Pink Floyd - The Dark Side of the Moon"; }))
      << ItemText(albums_, kAlbumsStatus);
  ASSERT_EQ(Rows(kAlbumsTracks), 10);
  EXPECT_EQ(Cell(kAlbumsTracks, 0, 1), "Speak to Me");
  EXPECT_EQ(Cell(kAlbumsTracks, 5, 0), "6");
  EXPECT_EQ(Cell(kAlbumsTracks, 5, 1), "Money");
  EXPECT_EQ(ItemText(albums_, kAlbumsRating), "Rating: 4.7");

  // Its cover came through the gateway from the archive, a picture and not "no picture".
  std::string names;
  const auto cover = [&] {
    names.clear();
    bool found = false;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path() / "cache")) {
      const std::string name = entry.path().filename().string();
      names += name + " ";
      found = found || (name.rfind(kAsin, 0) == 0 && entry.file_size() > 1000);
    }
    return found;
  };
  EXPECT_TRUE(Eventually(cover)) << "a cover of " << kAsin << " in the cache: " << names;
}

TEST_F(GatewayEndToEndTest, APlayingTrackIsFollowedToItsAlbumAndRepairWritesTheTrackNumber) {
  StandinProcess player;
  ASSERT_TRUE(player.Start({"--play", player.WritePlaylist("list.m3u", {money_})}));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  SendMessageA(main_, PSM_SETCURSEL, 3, 0);  // the ID3 Manager page writes its fields when it paints
  ASSERT_TRUE(Eventually([&] { return ItemText(id3_, kPath) == money_; })) << ItemText(id3_, kPath);
  ASSERT_TRUE(Eventually([&] { return Idle() && ItemText(id3_, kNewAlbum) == "The Dark Side of the Moon"; }))
      << ItemText(albums_, kAlbumsStatus);
  EXPECT_EQ(ItemText(albums_, kAlbumsStatus), "Pink Floyd - The Dark Side of the Moon");
  EXPECT_EQ(ItemText(id3_, kNewTrack), "6");

  const std::string before = ReadFileBytes(money_);
  Click(id3_, kRepair);
  EXPECT_EQ(ItemText(id3_, kId3Status), "Tag changed");
  const std::string after = ReadFileBytes(money_);
  EXPECT_EQ(tagtest::AudioStream(after), tagtest::AudioStream(before)) << "the audio as it was";
  CTagFile written;
  written.LoadFile(money_);
  EXPECT_EQ(written.GetInfo().Get(TagText::kTrackNumber).substr(0, 1), "6");
  EXPECT_EQ(written.GetInfo().Get(TagText::kAlbum), "The Dark Side of the Moon");
  EXPECT_EQ(written.GetInfo().Get(TagText::kTitle), "Money");
}

}  // namespace
