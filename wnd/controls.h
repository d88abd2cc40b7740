#pragma once
// Thin wrappers for the controls of our dialogs. A wrapper is bound to its control by
// dialog data exchange (DataExchange::Control) and then receives the notifications the
// dialog gets about the control (see kReflect).
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "wnd/window.h"

namespace wnd {

class Static : public Window {};

class Edit : public Window {
 public:
  // Characters [start, end) selected; end -1 is the end of the text.
  void SetSel(int start, int end) const { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
  void ScrollCaret() const { SendMessage(EM_SCROLLCARET); }
};

class Button : public Window {
 public:
  bool GetCheck() const { return SendMessage(BM_GETCHECK) == BST_CHECKED; }
  void SetCheck(bool checked) const { SendMessage(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED); }
};

class ListView : public Window {
 public:
  bool InsertColumn(int index, const std::string& heading, int width) const;
  void SetExtendedStyle(DWORD styles) const { SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles); }
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  // The new row's index, or -1.
  int InsertItem(int index, const std::string& text, LPARAM data = 0) const;
  bool SetItemText(int item, int column, const std::string& text) const;
  std::string GetItemText(int item, int column) const;
  LPARAM GetItemData(int item) const;
  bool DeleteAllItems() const { return SendMessage(LVM_DELETEALLITEMS) != 0; }
  // Makes room for that many rows at once, before they are inserted one by one.
  void ReserveItems(int count) const { SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count), LVSICF_NOINVALIDATEALL); }
  // The first selected row, or -1.
  int GetSelectedItem() const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
  void SelectItem(int item, bool selected) const;
  // Orders the rows by compare(data of row a, data of row b, context).
  bool SortItems(PFNLVCOMPARE compare, LPARAM context) const {
    return SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(context), reinterpret_cast<LPARAM>(compare)) != 0;
  }
  bool Scroll(int dx, int dy) const { return SendMessage(LVM_SCROLL, static_cast<WPARAM>(dx), dy) != 0; }
};

// Suspends a control's drawing for its lifetime, so that many changes cost one redraw; the
// control is drawn again once the object goes.
class RedrawSuspender {
 public:
  explicit RedrawSuspender(const Window& control) : control_(control) { control_.SendMessage(WM_SETREDRAW, FALSE); }
  ~RedrawSuspender() {
    control_.SendMessage(WM_SETREDRAW, TRUE);
    ::InvalidateRect(control_.hwnd(), nullptr, TRUE);
  }
  RedrawSuspender(const RedrawSuspender&) = delete;
  RedrawSuspender& operator=(const RedrawSuspender&) = delete;

 private:
  const Window& control_;
};

}  // namespace wnd
