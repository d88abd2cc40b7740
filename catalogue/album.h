#pragma once
// One album of a catalogue answer. Created and filled only by the reader (CAmazonXml);
// everyone else holds plain pointers into the reader's list, valid until the next search.
#include <cstdint>
#include <string>
#include <vector>

class CAlbum {
 public:
  CAlbum() = default;
  virtual ~CAlbum() = default;
  CAlbum(const CAlbum&) = delete;
  CAlbum& operator=(const CAlbum&) = delete;

  void SetDetailsUrl(std::string text) { m_strDetailsUrl = std::move(text); }
  void SetArtistKey(std::string text) { m_strArtistKey = std::move(text); }
  void SetImageUrlMedium(std::string text) { m_strImageUrlMedium = std::move(text); }
  void SetImageUrlLarge(std::string text) { m_strImageUrlLarge = std::move(text); }
  void SetAsin(std::string text) { m_strAsin = std::move(text); }
  void SetArtist(std::string text) { m_strArtist = std::move(text); }
  void SetProductName(std::string text) { m_strProductName = std::move(text); }
  void SetReleaseDate(std::string text) { m_strReleaseDate = std::move(text); }
  void SetRating(std::string text) { m_strRating = std::move(text); }
  // Both drop every byte 0xC2: the catalogue sometimes sends currency signs encoded twice,
  // which leaves a stray "Â" in front of them after conversion.
  void SetOurPrice(std::string text);
  // "<used> Used, <our> New"; call after SetOurPrice.
  void SetUsedPrice(std::string text);
  void AddGenre(std::string text);
  void AddTrack(std::string text) { m_listTracks.push_back(std::move(text)); }
  void AddReviewRating(std::string text) { m_listReviewRatings.push_back(std::move(text)); }
  void AddReviewSummary(std::string text) { m_listReviewSummaries.push_back(std::move(text)); }
  void AddReviewComment(std::string text) { m_listReviewComments.push_back(std::move(text)); }

  std::string GetDetailsUrl() const { return m_strDetailsUrl; }
  std::string GetArtistKey() const { return m_strArtistKey; }
  std::string GetImageUrlMedium() const { return m_strImageUrlMedium; }
  std::string GetImageUrlLarge() const { return m_strImageUrlLarge; }
  std::string GetAsin() const { return m_strAsin; }
  std::string GetArtist() const { return m_strArtist; }
  std::string GetProductName() const { return m_strProductName; }
  std::string GetReleaseDate() const { return m_strReleaseDate; }
  std::string GetPrice() const { return m_strPrice; }
  std::string GetRating() const { return m_strRating; }
  std::string GetGenre() const { return m_strGenre; }
  // The last four characters of the release date ("12 March, 2002" -> "2002").
  std::string GetYear() const;

  int GetTrackCount() const { return static_cast<int>(m_listTracks.size()); }
  // An index outside the list gives "".
  std::string GetTrack(int index) const { return At(m_listTracks, index); }
  int GetReviewCount() const { return static_cast<int>(m_listReviewRatings.size()); }
  std::string GetReviewRating(int index) const { return At(m_listReviewRatings, index); }
  std::string GetReviewSummary(int index) const { return At(m_listReviewSummaries, index); }
  std::string GetReviewComment(int index) const { return At(m_listReviewComments, index); }

  // Cache paths of the cover pictures: cache\<c>\<ASIN>.cv and cache\<c>\<ASIN>_B.cv, c being
  // the first character of the artist key. Both pieces come from outside (the answer, the
  // playing file), so they are made file-name safe: the name never leaves its folder.
  std::string GetPictureFileName() const { return PictureFileName(""); }
  std::string GetLargePictureFileName() const { return PictureFileName("_B"); }

 private:
  static std::string At(const std::vector<std::string>& list, int index);
  std::string PictureFileName(const char* suffix) const;

  std::string m_strDetailsUrl;
  std::string m_strArtistKey;
  std::string m_strImageUrlMedium;
  std::string m_strImageUrlLarge;
  std::string m_strAsin;
  std::string m_strArtist;
  std::string m_strProductName;
  std::string m_strReleaseDate;
  std::string m_strPrice;
  std::string m_strRating;
  std::string m_strGenre;
  std::vector<std::string> m_listTracks;
  // Parallel lists: entry i of each belongs to review i.
  std::vector<std::string> m_listReviewRatings;
  std::vector<std::string> m_listReviewSummaries;
  std::vector<std::string> m_listReviewComments;

 public:
  // Written by the Albums tab when it scores the list against the playing track.
  int32_t m_nScore = -1;         // -1 (nothing matches) to 3
  int32_t m_nMatchedTrack = -1;  // index into the tracks, -1 for none
};
