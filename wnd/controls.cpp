/*
 * Implements the ListView wrappers by filling an LVCOLUMNA or LVITEMA structure and sending the
 * matching ANSI list-view message to the wrapped control, turning its answer into a bool, an index
 * or a string.
 */
#include "wnd/controls.h"

namespace wnd {

bool ListView::InsertColumn(int index, const std::string& heading, int width) const {
  LVCOLUMNA column{};
  column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  column.fmt = LVCFMT_LEFT;
  column.cx = width;
  column.pszText = const_cast<char*>(heading.c_str());
  column.iSubItem = index;
  // The control answers with the new column's index, so success means it landed where it was
  // asked.
  return SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)) == index;
}

int ListView::InsertItem(int index, const std::string& text, LPARAM data) const {
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = index;
  item.pszText = const_cast<char*>(text.c_str());
  item.lParam = data;
  return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

bool ListView::SetItemText(int item, int column, const std::string& text) const {
  LVITEMA cell{};
  // LVM_SETITEMTEXT reads only iSubItem and pszText, so no mask is set.
  cell.iSubItem = column;
  cell.pszText = const_cast<char*>(text.c_str());
  return SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell)) != 0;
}

std::string ListView::GetItemText(int item, int column) const {
  // For a 300-character cell the first call returns 255, and 256 is not below 256, so the buffer
  // doubles to 512; then 301 is below 512 and the text is cut to 300.
  std::string text(256, '\0');
  for (;;) {
    LVITEMA cell{};
    cell.iSubItem = column;
    cell.pszText = text.data();
    cell.cchTextMax = static_cast<int>(text.size());
    const auto length = static_cast<size_t>(
        SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell)));
    if (length + 1 < text.size()) {
      text.resize(length);
      return text;
    }
    text.resize(text.size() * 2);
  }
}

LPARAM ListView::GetItemData(int item) const {
  LVITEMA row{};
  row.mask = LVIF_PARAM;
  row.iItem = item;
  // A failed lookup, such as an index out of range, gives 0, the same as row data 0.
  return SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&row)) ? row.lParam : 0;
}

void ListView::SelectItem(int item, bool selected) const {
  LVITEMA state{};
  // The state mask limits the change to selection and focus; deselecting clears both.
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = selected ? LVIS_SELECTED | LVIS_FOCUSED : 0;
  SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
}

}  // namespace wnd
