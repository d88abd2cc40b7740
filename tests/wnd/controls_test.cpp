/*
 * Tests the control wrappers, the owning handle types and menu loading against real windows and
 * GDI objects. The control tests create a Probe dialog, drive its list view, edit, button and
 * static through the wrapper methods, and check the results with raw messages or API queries.
 * ExpectOwnership checks the move and release rules generically for each handle owner, given a
 * predicate that tells whether a raw handle is still alive.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/wnd/probe.h"
#include "wnd/handles.h"
#include "wnd/menu.h"

namespace {

// Sort callback comparing the item data each row was inserted with; the sort argument is unused.
int CALLBACK ByData(LPARAM a, LPARAM b, LPARAM) { return a < b ? -1 : a > b ? 1 : 0; }

TEST(ListView, RowsColumnsAndSelection) {
  Probe probe;
  ASSERT_TRUE(probe.Create(nullptr));
  const wnd::ListView& list = probe.list;
  EXPECT_TRUE(list.InsertColumn(0, "Name", 80));
  EXPECT_TRUE(list.InsertColumn(1, "Value", 60));
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  EXPECT_EQ(list.SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE) & LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);

  // The third argument is the row's item data, which GetItemData reads back and ByData compares.
  EXPECT_EQ(list.InsertItem(0, "second", 2), 0);
  EXPECT_EQ(list.InsertItem(1, "first", 1), 1);
  // A 700-character text checks that GetItemText returns it whole rather than a cut-off prefix.
  const std::string longText(700, 'x');
  EXPECT_TRUE(list.SetItemText(0, 1, longText));
  EXPECT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.GetItemText(0, 1), longText);
  EXPECT_EQ(list.GetItemText(1, 1), "");
  EXPECT_EQ(list.GetItemData(1), 1);

  // Sorting by data puts "first" (data 1) ahead of "second" (data 2), reversing the insertion
  // order.
  EXPECT_TRUE(list.SortItems(&ByData, 0));
  EXPECT_EQ(list.GetItemText(0, 0), "first");
  EXPECT_EQ(list.GetItemData(0), 1);

  // -1 means no row is selected.
  EXPECT_EQ(list.GetSelectedItem(), -1);
  list.SelectItem(1, true);
  EXPECT_EQ(list.GetSelectedItem(), 1);
  list.SelectItem(1, false);
  EXPECT_EQ(list.GetSelectedItem(), -1);
  // Scrolling far above the top still reports success.
  EXPECT_TRUE(list.Scroll(0, -1000));

  EXPECT_TRUE(list.DeleteAllItems());
  EXPECT_EQ(list.GetItemCount(), 0);
  DestroyWindow(probe.hwnd());
}

TEST(Controls, EditButtonAndStatic) {
  Probe probe;
  ASSERT_TRUE(probe.Create(nullptr));
  probe.edit.SetText("hello world");
  // An end of -1 selects to the end, so for the 11-character "hello world" the selection is 6 to
  // 11.
  probe.edit.SetSel(6, -1);
  probe.edit.ScrollCaret();
  DWORD start = 0;
  DWORD end = 0;
  probe.edit.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 6u);
  EXPECT_EQ(end, 11u);

  wnd::Button check;
  // Attach binds a wrapper to a control that the dialog's exchange left unbound.
  ASSERT_TRUE(check.Attach(probe.GetDlgItem(IDC_PROBE_CHECK)));
  check.SetCheck(false);
  EXPECT_FALSE(check.GetCheck());
  check.SetCheck(true);
  EXPECT_TRUE(check.GetCheck());

  wnd::Font font = wnd::MakeFont("Arial", 16);
  probe.label.SetFont(font.get(), true);
  probe.label.SetText("Label");
  EXPECT_EQ(probe.label.GetText(), "Label");
  // WM_GETFONT returns the very handle passed to SetFont.
  EXPECT_EQ(reinterpret_cast<HFONT>(probe.label.SendMessage(WM_GETFONT)), font.get());
  LOGFONTA described{};
  GetObjectA(font.get(), sizeof described, &described);
  // MakeFont's size arrives unchanged as the logical height.
  EXPECT_EQ(described.lfHeight, 16);
  EXPECT_STREQ(described.lfFaceName, "Arial");
  DestroyWindow(probe.hwnd());
}

// Each owner releases its handle when reset, and a moved-from owner releases nothing.
template <class Owner, class Alive>
void ExpectOwnership(Owner made, Alive alive) {
  // The raw handle is kept so that its liveness can be checked after the owners give it up.
  const auto handle = made.get();
  ASSERT_TRUE(made);
  EXPECT_TRUE(alive(handle));
  Owner moved(std::move(made));
  EXPECT_FALSE(made);
  EXPECT_EQ(moved.get(), handle);
  // Resetting the moved-from owner must leave the handle alive, since it no longer holds it.
  made.reset();
  EXPECT_TRUE(alive(handle));
  moved.reset();
  EXPECT_FALSE(alive(handle));
}

TEST(Handles, OwnersReleaseWhatTheyHold) {
  // GetObjectType returns 0 for a handle that no longer names a GDI object.
  const auto gdi = [](HGDIOBJ handle) { return GetObjectType(handle) != 0; };
  ExpectOwnership(wnd::MakeFont("Arial", 12), gdi);
  ExpectOwnership(wnd::Brush(CreateSolidBrush(RGB(1, 2, 3))), gdi);
  ExpectOwnership(wnd::Bitmap(CreateBitmap(4, 4, 1, 32, nullptr)), gdi);
  ExpectOwnership(wnd::MakePopupMenu(), [](HMENU menu) { return IsMenu(menu) != FALSE; });
  // CopyIcon makes an icon of the test's own for the owner to destroy, instead of the loaded icon
  // itself.
  ExpectOwnership(wnd::Icon(CopyIcon(LoadIconA(nullptr, MAKEINTRESOURCEA(32512)))), [](HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return false;
    // GetIconInfo creates bitmaps that the caller must delete, so the check frees them to avoid a
    // leak.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return true;
  });
}

TEST(Menus, FromResourcesAndBuilt) {
  const wnd::Menu menu = wnd::LoadMenuResource(IDM_PROBE);
  ASSERT_TRUE(menu);
  const HMENU popup = GetSubMenu(menu.get(), 0);
  // The resource's first popup holds an item, a separator and a second item.
  ASSERT_EQ(GetMenuItemCount(popup), 3);
  EXPECT_EQ(GetMenuItemID(popup, 0), static_cast<UINT>(ID_PROBE_FIRST));
  EXPECT_EQ(GetMenuState(popup, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(GetMenuItemID(popup, 2), static_cast<UINT>(ID_PROBE_SECOND));
  // An id with no menu resource yields an empty owner.
  EXPECT_FALSE(wnd::LoadMenuResource(9999));

  const wnd::Menu built = wnd::MakePopupMenu();
  AppendMenuA(built.get(), MF_STRING, 5, "Five");
  EXPECT_EQ(GetMenuItemID(built.get(), 0), 5u);
}

}  // namespace
