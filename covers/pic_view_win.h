#pragma once
// One picture, normally a cover from the cache, drawn 1:1 and centred in a static control of
// a dialog; the program's placeholder when the file cannot be opened.
#include <memory>
#include <string>

#include "wnd/controls.h"
#include "wnd/handles.h"

namespace imaging {
class Session;
}

class CPicView : public wnd::Static {
 public:
  // Drops the picture held, then shows the file's picture, or the placeholder (bitmap 134)
  // when the file cannot be opened ("ALIEN_SMALL", "ALIEN_BIG" and "" open nothing), and
  // repaints at once. A file that opens but is no picture, is refused by its header (larger
  // than a cover, see kMaxPictureSide) or does not decode (out of memory included) shows the
  // placeholder too, and gives false so that its owner can forget it.
  bool LoadPicture(std::string path);
  // Whether the file is a picture LoadPicture shows: its header allows it and it decodes.
  bool Decodes(const std::string& path);
  // The picture held, or null.
  HBITMAP GetPicture() const { return m_picture.get(); }

 protected:
  const wnd::MessageMap* GetMessageMap() const override;

 private:
  // The file's picture when its header allows it and it decodes; null otherwise.
  wnd::Bitmap DecodeFile(const std::string& path);
  void ShowPlaceholder();
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnEraseBackground(WPARAM dc, LPARAM);

  // Keeps the imaging library running while a view exists; declared first so that it goes last.
  std::shared_ptr<imaging::Session> m_imaging;
  wnd::Bitmap m_picture;
};
