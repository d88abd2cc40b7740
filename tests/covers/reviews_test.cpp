/*
 * Checks the review helpers: NextReview and PreviousReview step an index round a ring of count
 * reviews, GetReviewLines builds the labelled summary and rating lines and the text for one review
 * of an album, and AlbumWithReviews keeps an album only when it has reviews. Albums are filled
 * through AddReviews, and each helper is also given a null album.
 */
#include "covers/reviews.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/album.h"

namespace {

struct Review {
  const char* rating;
  const char* summary;
  const char* comment;
};

// Adds rating, summary and comment in step, so review i sits at index i of all three lists.
void AddReviews(CAlbum& album, const std::vector<Review>& reviews) {
  for (const Review& r : reviews) {
    album.AddReviewRating(r.rating);
    album.AddReviewSummary(r.summary);
    album.AddReviewComment(r.comment);
  }
}

// Steps from the first review, Next and Previous, and the review each step lands on.
TEST(ReviewRing, NextAfterTheLastIsTheFirstAndPreviousBeforeTheFirstIsTheLast) {
  struct Case {
    int count;
    bool next;
    std::vector<int> landed;
  };
  const Case cases[] = {
      {3, true, {1, 2, 0, 1}},
      {3, false, {2, 1, 0, 2}},
      {1, true, {0, 0}},
      {1, false, {0, 0}},
      {2, false, {1, 0, 1}},
  };
  for (const Case& c : cases) {
    std::vector<int> landed;
    // Each step starts from where the last landed; with 3 reviews Next goes 0 to 1, 2, then wraps
    // to 0.
    int index = 0;
    for (std::size_t step = 0; step < c.landed.size(); ++step) {
      index = c.next ? NextReview(index, c.count) : PreviousReview(index, c.count);
      landed.push_back(index);
    }
    EXPECT_EQ(landed, c.landed) << c.count << (c.next ? " next" : " previous");
  }
}

TEST(ReviewLines, TheLabelsThenTheReviewsTexts) {
  CAlbum album;
  AddReviews(album, {{"5", "Recorded in a day", "Ten of these songs\r\nin one session."}, {"4", "", ""}});
  const ReviewLines first = GetReviewLines(&album, 0);
  EXPECT_EQ(first.summary, "Review: Recorded in a day");
  EXPECT_EQ(first.rating, "Rating: 5");
  EXPECT_EQ(first.text, "Ten of these songs\r\nin one session.");
  // An empty summary or text shows the bare label, or an empty box.
  const ReviewLines second = GetReviewLines(&album, 1);
  EXPECT_EQ(second.summary, "Review: ");
  EXPECT_EQ(second.rating, "Rating: 4");
  EXPECT_EQ(second.text, "");

  const ReviewLines none = GetReviewLines(nullptr, 0);
  EXPECT_EQ(none.summary, "Review: ");
  EXPECT_EQ(none.rating, "Rating: ");
  EXPECT_EQ(none.text, "");
}

TEST(AlbumWithReviews, AnAlbumWithoutReviewsIsKeptAsNone) {
  CAlbum without;
  CAlbum with;
  AddReviews(with, {{"3", "Fine", "Fine."}});
  EXPECT_EQ(AlbumWithReviews(&without), nullptr);
  EXPECT_EQ(AlbumWithReviews(&with), &with);
  EXPECT_EQ(AlbumWithReviews(nullptr), nullptr);
}

}  // namespace
