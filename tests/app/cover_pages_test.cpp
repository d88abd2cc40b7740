// The Cover and Reviews pages in the test's own process against the stand-in catalogue server:
// the large cover fetched while the Cover page is looked at, saved and reloaded, and the reviews
// paged through.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/album.h"
#include "catalogue/naming.h"
#include "covers/cover_file.h"
#include "covers/pic_view_win.h"
#include "prefs/pref_tab_win.h"
#include "res/resource.h"
#include "tests/app/program.h"
#include "tests/app/search_page_test.h"
#include "tests/support/test_support.h"
#include "wnd/app.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

constexpr int kAlbumsPage = 0;
constexpr int kCoverPage = 1;
constexpr int kReviewsPage = 2;
constexpr int kPreferencesPage = 4;
constexpr char kReady[] = "Corvantis - Ready";
// The stand-in's covers: 130 pixels a side for the medium picture, 600 for the large one.
constexpr int kMediumSide = 130;
constexpr int kLargeSide = 600;
constexpr int kPlaceholderWidth = 140;

std::string DialogText(HWND page, int id) {
  char text[4096] = "";
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}

// The width of the picture a view holds; 0 for none.
int PictureWidth(HWND view) {
  const auto* picture = dynamic_cast<CPicView*>(wnd::Window::FromHandle(view));
  BITMAP bitmap{};
  if (!picture || !picture->GetPicture() || !GetObjectA(picture->GetPicture(), sizeof bitmap, &bitmap)) return 0;
  return bitmap.bmWidth;
}

// Runs the window thread for a while, through several ticks of the Albums page's poll.
void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}

class CoverPagesTest : public SearchPageTest {
 protected:
  void SetUp() override {
    SearchPageTest::SetUp();
    auto* prefs = dynamic_cast<CPrefTab*>(app_.sheet().GetPage(kPreferencesPage));
    ASSERT_NE(prefs, nullptr);
    prefs->m_strCoverFolder = covers_.string();
    fs::create_directories(covers_);
  }

  HWND PageWindow(int index) const {
    return reinterpret_cast<HWND>(app_.sheet().SendMessage(PSM_INDEXTOHWND, static_cast<WPARAM>(index)));
  }
  // Shows the page and lets it paint; its window.
  HWND Activate(int index) const {
    app_.sheet().SendMessage(PSM_SETCURSEL, static_cast<WPARAM>(index));
    const HWND page = PageWindow(index);
    UpdateWindow(page);
    return page;
  }
  std::string Caption() const { return app_.sheet().GetText(); }

  // Makes the listed album of that title the current one, as a click on its row does.
  CAlbum* Choose(const std::string& title) const {
    CAlbum* album = ChooseAlbum([&](const CAlbum& listed) { return listed.GetProductName() == title; });
    if (!album) ADD_FAILURE() << "no album " << title;
    return album;
  }
  static void Click(HWND page, int button) {
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, button)));
  }
  // The large picture of the current album requested from the server.
  static size_t LargeRequests(const CAlbum& album) { return ServerRequests(album.GetAsin() + ".01.LZZZZZZZ").size(); }
  // Shows the Cover page and waits until its view holds the large picture.
  HWND ShowLargeCover(const CAlbum& album) {
    const HWND cover = Activate(kCoverPage);
    const HWND view = GetDlgItem(cover, IDC_COVER_PICTURE);
    EXPECT_TRUE(PumpUntil([&] { return PictureWidth(view) == kLargeSide; }, 15000)) << album.GetProductName();
    return cover;
  }

  // Two folders deep, so that a name climbing out of it has somewhere to land.
  const fs::path covers_ = folder_.path() / "a" / "b" / "covers";
};

TEST_F(CoverPagesTest, TheLargeCoverIsFetchedOnlyWhileTheCoverPageIsShownAndThenShown) {
  Search("The Beatles");
  CAlbum* album = Choose("Please Please Me");
  ASSERT_NE(album, nullptr);
  ASSERT_TRUE(fs::exists(album->GetPictureFileName()));
  PumpFor(2500);
  EXPECT_TRUE(ServerRequests("LZZZZZZZ").empty()) << "the Albums page is shown: no large cover";

  const HWND cover = Activate(kCoverPage);
  const HWND view = GetDlgItem(cover, IDC_COVER_PICTURE);
  // Until it arrives the medium picture stands in.
  EXPECT_EQ(PictureWidth(view), kMediumSide);
  ASSERT_TRUE(PumpUntil([&] { return PictureWidth(view) == kLargeSide; }, 15000));
  EXPECT_EQ(LargeRequests(*album), 1u);
  EXPECT_GT(ReadFileBytes(album->GetLargePictureFileName()).size(), kLargePlaceholderBytes);
  EXPECT_EQ(Caption(), kReady);
  PumpFor(2500);
  EXPECT_EQ(LargeRequests(*album), 1u) << "a cached large cover is not fetched again";

  CreateDirectoryA(CORVANTIS_SCREENSHOTS, nullptr);
  EXPECT_TRUE(SaveScreenshot(app_.sheet().hwnd(), std::string(CORVANTIS_SCREENSHOTS) + "/cover-page.png"));
}

TEST_F(CoverPagesTest, AnAlbumWithoutAMediumCoverGetsNoLargeOneAndReloadStartsNoDownload) {
  Search("The Beatles");
  // "1" has no cover: the image server's placeholder for its medium picture was deleted.
  CAlbum* album = Choose("1");
  ASSERT_NE(album, nullptr);
  ASSERT_FALSE(fs::exists(album->GetPictureFileName()));
  const HWND cover = Activate(kCoverPage);
  PumpFor(2500);
  EXPECT_EQ(PictureWidth(GetDlgItem(cover, IDC_COVER_PICTURE)), kPlaceholderWidth);
  EXPECT_EQ(LargeRequests(*album), 0u);

  // A large picture of 1000 bytes is no picture; Reload deletes it and fetches nothing.
  WriteFileBytes(album->GetLargePictureFileName(), std::string(1000, 'x'));
  Click(cover, IDC_COVER_RELOAD);
  EXPECT_FALSE(fs::exists(album->GetLargePictureFileName()));
  EXPECT_EQ(Caption(), kReady);
  PumpFor(2500);
  EXPECT_EQ(LargeRequests(*album), 0u);
  EXPECT_EQ(Caption(), kReady);
  EXPECT_TRUE(app_.messages.empty());
}

TEST_F(CoverPagesTest, SaveCopiesTheLargePictureIntoTheCoverFolderAndOverwritesIt) {
  Search("The Beatles");
  CAlbum* album = Choose("Please Please Me");
  ASSERT_NE(album, nullptr);
  // Shown at once, before the poll could fetch anything: only the medium picture is cached,
  // and that is not what Save copies.
  const HWND cover = Activate(kCoverPage);
  Click(cover, IDC_COVER_SAVE);
  EXPECT_EQ(DialogText(cover, IDC_COVER_STATUS), kCannotSaveCover);
  EXPECT_TRUE(fs::is_empty(covers_));

  ShowLargeCover(*album);
  const std::string large = ReadFileBytes(album->GetLargePictureFileName());
  const fs::path saved = covers_ / "The Beatles - Please Please Me.jpg";
  Click(cover, IDC_COVER_SAVE);
  EXPECT_EQ(DialogText(cover, IDC_COVER_STATUS), "Cover saved to " + covers_.string());
  EXPECT_EQ(ReadFileBytes(saved.string()), large);

  WriteFileBytes(saved.string(), "an older cover");
  SetDlgItemTextA(cover, IDC_COVER_STATUS, "");
  Click(cover, IDC_COVER_SAVE);
  EXPECT_EQ(DialogText(cover, IDC_COVER_STATUS), "Cover saved to " + covers_.string());
  EXPECT_EQ(ReadFileBytes(saved.string()), large);
  EXPECT_TRUE(app_.messages.empty()) << "no question asked";
}

// A large cover that is an error page of more than 1000 bytes does not decode: the page shows
// the medium picture. Save writes neither it nor the image server's one-pixel placeholder over
// the file already there.
TEST_F(CoverPagesTest, ALargeFileThatIsNoPictureGivesWayToTheMediumOneAndIsNeverSaved) {
  Search("The Beatles");
  CAlbum* album = Choose("Please Please Me");
  ASSERT_NE(album, nullptr);
  const std::string large = album->GetLargePictureFileName();
  const std::string errorPage = "<html><body><h1>Internal Server Error</h1>" + std::string(2000, ' ') + "</body></html>";
  WriteFileBytes(large, errorPage);
  const fs::path saved = covers_ / "The Beatles - Please Please Me.jpg";
  WriteFileBytes(saved.string(), "an older cover");
  const HWND cover = Activate(kCoverPage);
  EXPECT_EQ(PictureWidth(GetDlgItem(cover, IDC_COVER_PICTURE)), kMediumSide);

  const std::string placeholder("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF\x21\xF9\x04\x01\x00\x00\x00"
                                "\x00\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B",
                                43);
  for (const std::string& bytes : {errorPage, placeholder}) {
    WriteFileBytes(large, bytes);
    SetDlgItemTextA(cover, IDC_COVER_STATUS, "");
    Click(cover, IDC_COVER_SAVE);
    EXPECT_EQ(DialogText(cover, IDC_COVER_STATUS), kCannotSaveCover) << bytes.size();
    EXPECT_EQ(ReadFileBytes(saved.string()), "an older cover") << bytes.size();
  }
  EXPECT_EQ(LargeRequests(*album), 0u) << "a large file was there all along";
  EXPECT_TRUE(app_.messages.empty());
}

// The copy would have succeeded: the large pictures are there. The names are refused before it.
TEST_F(CoverPagesTest, ANameHoldingASlashOrClimbingOutOfTheFolderIsRefusedAndNothingIsWritten) {
  struct Case {
    const char* artist;
    const char* title;
  };
  for (const Case& c : {Case{"AC/DC", "Back in Black"}, Case{"Quillon Marsh", "..\\..\\..\\Beyond the Fence"}}) {
    SCOPED_TRACE(c.title);
    Activate(kAlbumsPage);
    Search(c.artist);
    CAlbum* album = Choose(c.title);
    ASSERT_NE(album, nullptr);
    const HWND cover = ShowLargeCover(*album);
    ASSERT_TRUE(fs::exists(album->GetLargePictureFileName()));
    Click(cover, IDC_COVER_SAVE);
    EXPECT_EQ(DialogText(cover, IDC_COVER_STATUS), kCannotSaveCover);
  }
  for (const auto& entry : fs::recursive_directory_iterator(folder_.path() / "a")) {
    EXPECT_FALSE(entry.is_regular_file()) << entry.path();
  }
}

TEST_F(CoverPagesTest, ReloadFetchesTheLargeCoverAgainButAFileThatCannotGoIsReportedOnce) {
  Search("The Beatles");
  CAlbum* album = Choose("Rubber Soul");
  ASSERT_NE(album, nullptr);
  const HWND cover = ShowLargeCover(*album);
  const std::string large = album->GetLargePictureFileName();

  // Another program holds the file open and lets nobody delete it.
  const HANDLE held = CreateFileA(large.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Click(cover, IDC_COVER_RELOAD);
  PumpFor(2500);
  ASSERT_EQ(app_.messages.size(), 1u);
  EXPECT_EQ(app_.messages[0].first, wnd::SystemErrorText(ERROR_SHARING_VIOLATION));
  EXPECT_TRUE(fs::exists(large));
  EXPECT_EQ(LargeRequests(*album), 1u) << "nothing requested";
  CloseHandle(held);

  // The page clears its status line each time it takes the cover from the cache.
  SetDlgItemTextA(cover, IDC_COVER_STATUS, "before");
  const HWND view = GetDlgItem(cover, IDC_COVER_PICTURE);
  Click(cover, IDC_COVER_RELOAD);
  EXPECT_FALSE(fs::exists(large));
  EXPECT_EQ(PictureWidth(view), kLargeSide) << "Reload itself leaves the picture on screen";
  ASSERT_TRUE(PumpUntil([&] { return DialogText(cover, IDC_COVER_STATUS).empty(); }, 15000));
  EXPECT_EQ(LargeRequests(*album), 2u);
  EXPECT_TRUE(fs::exists(large));
  EXPECT_EQ(PictureWidth(view), kLargeSide);
  EXPECT_EQ(app_.messages.size(), 1u);
}

class ReviewsPageTest : public CoverPagesTest {
 protected:
  struct Shown {
    std::string summary;
    std::string rating;
    std::string text;
    bool operator==(const Shown& other) const {
      return summary == other.summary && rating == other.rating && text == other.text;
    }
    friend std::ostream& operator<<(std::ostream& out, const Shown& shown) {
      return out << "[" << shown.summary << "] [" << shown.rating << "] [" << shown.text << "]";
    }
  };
  Shown Lines() const {
    return {DialogText(reviews_, IDC_REVIEWS_SUMMARY), DialogText(reviews_, IDC_REVIEWS_RATING),
            DialogText(reviews_, IDC_REVIEWS_TEXT)};
  }
  static Shown Review(const CAlbum& album, int index) {
    return {"Review: " + album.GetReviewSummary(index), "Rating: " + album.GetReviewRating(index),
            album.GetReviewComment(index)};
  }
  // Previous or Next, then what the page shows.
  Shown Step(int button) const {
    Click(reviews_, button);
    return Lines();
  }

  HWND reviews_ = nullptr;
};

TEST_F(ReviewsPageTest, ThreeReviewsRingBothWaysOneStaysNoneShowsTheBareLabels) {
  Search("Pink Floyd");
  reviews_ = Activate(kReviewsPage);
  CAlbum* three = Choose("The Dark Side of the Moon");
  ASSERT_NE(three, nullptr);
  ASSERT_EQ(three->GetReviewCount(), 3);
  ASSERT_NE(three->GetReviewSummary(0), three->GetReviewSummary(2));
  EXPECT_EQ(Lines(), Review(*three, 0));
  EXPECT_EQ(Step(IDC_REVIEWS_NEXT), Review(*three, 1));
  EXPECT_EQ(Step(IDC_REVIEWS_NEXT), Review(*three, 2));
  EXPECT_EQ(Step(IDC_REVIEWS_NEXT), Review(*three, 0));
  EXPECT_EQ(Step(IDC_REVIEWS_PREVIOUS), Review(*three, 2));
  EXPECT_EQ(Step(IDC_REVIEWS_PREVIOUS), Review(*three, 1));
  CreateDirectoryA(CORVANTIS_SCREENSHOTS, nullptr);
  EXPECT_TRUE(SaveScreenshot(app_.sheet().hwnd(), std::string(CORVANTIS_SCREENSHOTS) + "/reviews-page.png"));

  CAlbum* one = Choose("Meddle");
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(one->GetReviewCount(), 1);
  EXPECT_EQ(Lines(), Review(*one, 0));
  EXPECT_EQ(Step(IDC_REVIEWS_NEXT), Review(*one, 0));
  EXPECT_EQ(Step(IDC_REVIEWS_PREVIOUS), Review(*one, 0));

  ASSERT_NE(Choose("The Piper at the Gates of Dawn"), nullptr);
  const Shown bare{"Review: ", "Rating: ", ""};
  EXPECT_EQ(Lines(), bare);
  EXPECT_EQ(Step(IDC_REVIEWS_NEXT), bare);
  EXPECT_EQ(Step(IDC_REVIEWS_PREVIOUS), bare);

  // The summary line's own font.
  LOGFONTA font{};
  GetObjectA(reinterpret_cast<HFONT>(SendDlgItemMessageA(reviews_, IDC_REVIEWS_SUMMARY, WM_GETFONT, 0, 0)),
             sizeof font, &font);
  EXPECT_STREQ(font.lfFaceName, "Arial");
  EXPECT_EQ(font.lfHeight, 16);
}

TEST_F(ReviewsPageTest, ANewAlbumStartsAtItsFirstReview) {
  Search("The Beatles");
  reviews_ = Activate(kReviewsPage);
  CAlbum* first = Choose("Please Please Me");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Step(IDC_REVIEWS_NEXT), Review(*first, 1));
  CAlbum* second = Choose("Rubber Soul");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Lines(), Review(*second, 0));
  Step(IDC_REVIEWS_NEXT);
  Choose("Please Please Me");
  EXPECT_EQ(Lines(), Review(*first, 0));
}

// Once the main window has painted, albums handed over are only stored until the page paints.
TEST_F(ReviewsPageTest, AfterTheMainWindowPaintsThePageShowsTheLastAlbumAtItsOwnNextPaint) {
  Search("Pink Floyd");
  reviews_ = Activate(kReviewsPage);
  CAlbum* three = Choose("The Dark Side of the Moon");
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(Lines(), Review(*three, 0));

  RedrawWindow(app_.sheet().hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
  CAlbum* one = Choose("Meddle");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(Lines(), Review(*three, 0)) << "only stored";
  RedrawWindow(reviews_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(Lines(), Review(*one, 0));
}

}  // namespace
