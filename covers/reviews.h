#pragma once
// An album's customer reviews as the Reviews page shows them: one at a time, stepping round
// in a ring.
#include <string>

class CAlbum;

// The three lines of one review as the page shows them.
struct ReviewLines {
  std::string summary;  // "Review: " and the summary
  std::string rating;   // "Rating: " and the rating
  std::string text;     // the full review
};

// The album the page keeps: none for an album without reviews, which then shows like no album.
CAlbum* AlbumWithReviews(CAlbum* album);

// The review after `index`, the first after the last; the one before it, the last before the
// first. `count` is the album's number of reviews, at least 1.
int NextReview(int index, int count);
int PreviousReview(int index, int count);

// Review `index` of the album; the bare labels and no text for no album.
ReviewLines GetReviewLines(const CAlbum* album, int index);
