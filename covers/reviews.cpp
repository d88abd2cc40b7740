/*
 * Pure helpers behind the Reviews page: which album to keep, ring stepping of the review index,
 * and the labelled lines.
 */
#include "covers/reviews.h"

#include "catalogue/album.h"

CAlbum* AlbumWithReviews(CAlbum* album) { return album && album->GetReviewCount() > 0 ? album : nullptr; }

int NextReview(int index, int count) { return (index + 1) % count; }

// Index 0 of 3 gives 2; any other index just drops by one.
int PreviousReview(int index, int count) { return index - 1 < 0 ? count - 1 : index - 1; }

ReviewLines GetReviewLines(const CAlbum* album, int index) {
  if (!album) return {"Review: ", "Rating: ", ""};
  return {"Review: " + album->GetReviewSummary(index), "Rating: " + album->GetReviewRating(index),
          album->GetReviewComment(index)};
}
