#pragma once
// The title a sheet's tab control shows for one tab.
#include <windows.h>

#include <commctrl.h>

#include <string>

inline std::string TabText(HWND tabs, int index) {
  char text[64] = "";
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  TabCtrl_GetItem(tabs, index, &item);
  return text;
}
