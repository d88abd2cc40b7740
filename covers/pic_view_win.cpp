/*
 * Draws one bitmap, either a decoded picture file or the program's placeholder, at its own size
 * and centred in a static control. LoadPicture first tests whether the file opens, then decodes it
 * through DecodeFile, which checks the header before it starts the shared imaging session, and
 * falls back to the placeholder resource. m_picture is the only state the paint handler reads. The
 * erase handler first fills the control with its dialog's static background so that no earlier
 * picture stays visible.
 */
#include "covers/pic_view_win.h"

#include "albums/picture_layout.h"
#include "base/picture_header.h"
#include "covers/imaging_win.h"
#include "res/resource.h"

const wnd::MessageMap* CPicView::GetMessageMap() const {
  static const wnd::MessageMap map(Static::GetMessageMap(), {
      wnd::OnMessage<&CPicView::OnPaint>(WM_PAINT),
      wnd::OnMessage<&CPicView::OnEraseBackground>(WM_ERASEBKGND),
  });
  return &map;
}

bool CPicView::LoadPicture(std::string path) {
  // Releasing the old bitmap first means that a failed load never leaves the previous cover on
  // screen.
  m_picture.reset();
  const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that cannot be opened is not a bad picture: shown stays true, only the placeholder
  // appears, and the owner forgets nothing.
  bool shown = true;
  if (file != INVALID_HANDLE_VALUE) {
    ::CloseHandle(file);
    m_picture = DecodeFile(path);
    shown = m_picture.get() != nullptr;
  }
  if (!m_picture) ShowPlaceholder();
  ::InvalidateRect(hwnd(), nullptr, TRUE);
  ::UpdateWindow(hwnd());
  return shown;
}

bool CPicView::Decodes(const std::string& path) { return DecodeFile(path).get() != nullptr; }

// The decoder allocates by the size the header claims, whatever the file's length: a picture
// too large for a cover never reaches it.
wnd::Bitmap CPicView::DecodeFile(const std::string& path) {
  if (!IsAcceptablePicture(ReadPictureFileHeader(path))) return wnd::Bitmap();
  // The session is acquired on the first decode that passes the header check and is then kept for
  // the view's life.
  if (!m_imaging) m_imaging = imaging::Session::Acquire();
  if (!m_imaging) return wnd::Bitmap();
  return wnd::Bitmap(m_imaging->DecodeFile(path, ::GetSysColor(COLOR_BTNFACE)));
}

void CPicView::ShowPlaceholder() {
  m_picture.reset(static_cast<HBITMAP>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_NO_COVER),
                                                    IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

// The static control draws nothing on erase; the view takes the background its dialog gives
// static controls, so a smaller picture does not leave the last one's pixels around it.
LRESULT CPicView::OnEraseBackground(WPARAM dc, LPARAM) {
  const HWND parent = ::GetParent(hwnd());
  // The parent picks the brush as it would for its own static controls; with no parent or no
  // brush, the button face colour is used.
  auto brush = reinterpret_cast<HBRUSH>(
      parent ? ::SendMessageA(parent, WM_CTLCOLORSTATIC, dc, reinterpret_cast<LPARAM>(hwnd())) : 0);
  if (!brush) brush = ::GetSysColorBrush(COLOR_BTNFACE);
  RECT area;
  ::GetClientRect(hwnd(), &area);
  ::FillRect(reinterpret_cast<HDC>(dc), &area, brush);
  // Nonzero tells Windows that the background has been erased.
  return 1;
}

LRESULT CPicView::OnPaint(WPARAM, LPARAM) {
  PAINTSTRUCT paint;
  const HDC dc = ::BeginPaint(hwnd(), &paint);
  BITMAP picture;
  // GetObjectA returns the number of bytes it filled; any other count means there is no usable
  // bitmap, so only the erased background shows.
  if (m_picture && ::GetObjectA(m_picture.get(), sizeof picture, &picture) == sizeof picture) {
    RECT window;
    ::GetWindowRect(hwnd(), &window);
    const PictureOrigin at = CentredOrigin(window.right - window.left, window.bottom - window.top, picture.bmWidth,
                                           picture.bmHeight);
    const HDC memory = ::CreateCompatibleDC(dc);
    const HGDIOBJ previous = ::SelectObject(memory, m_picture.get());
    ::StretchBlt(dc, at.x, at.y, picture.bmWidth, picture.bmHeight, memory, 0, 0, picture.bmWidth, picture.bmHeight,
                 SRCCOPY);
    ::SelectObject(memory, previous);
    ::DeleteDC(memory);
  }
  ::EndPaint(hwnd(), &paint);
  return 0;
}
