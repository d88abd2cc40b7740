#pragma once
// Where a picture drawn 1:1 lands in its view: centred, offsets truncated toward zero, so a
// picture larger than the view is cut evenly on both sides and an odd pixel of difference falls
// to the right or bottom.
struct PictureOrigin {
  int x = 0;
  int y = 0;
};

inline PictureOrigin CentredOrigin(int viewWidth, int viewHeight, int pictureWidth, int pictureHeight) {
  return {(viewWidth - pictureWidth) / 2, (viewHeight - pictureHeight) / 2};
}
