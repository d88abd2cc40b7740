#pragma once
// A view that shows the Albums page's current album: the Cover page, the Reviews page and the
// mini window each take it through this one operation, so the Albums page needs none of
// their headers.
class CAlbum;

class IAlbumView {
 public:
  // Null when there is no current album. Returns 0.
  virtual int SetAlbum(CAlbum* album) = 0;

 protected:
  ~IAlbumView() = default;
};
