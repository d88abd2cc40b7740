#include "app/all_tabs.h"

#include "res/resource.h"

namespace {

constexpr int kAlbumsPage = 0;
constexpr int kId3Page = 3;

}  // namespace

BOOL CAllTabs::OnInitDialog() {
  const BOOL result = Sheet::OnInitDialog();
  const HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_MAIN));
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SetWindowLongPtrA(hwnd(), GWL_STYLE, GetWindowLongPtrA(hwnd(), GWL_STYLE) | WS_MINIMIZEBOX);
  AppendMenuA(GetSystemMenu(hwnd(), FALSE), MF_STRING, SC_MINIMIZE, "Minimize");
  // The ID3 Manager page's window has to exist from the start, though the user sees Albums.
  SetActivePage(kId3Page);
  SetActivePage(kAlbumsPage);
  return result;
}
