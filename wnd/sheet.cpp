/*
 * Builds a modeless property sheet from Page objects and routes its commands. Create turns each
 * page into a PROPSHEETPAGEA that carries the page's own pointer, and arms a CreationHook so this
 * Sheet is bound to the system's sheet window from its first message. A pre-create callback adds
 * WS_VISIBLE to the sheet's template. After the system's WM_INITDIALOG, the sheet shrinks itself
 * to end above its buttons and hides them. Menu and key commands go to the sheet's map, then to
 * each created page's map, then to the application.
 */
#include "wnd/sheet.h"

#include <commctrl.h>

namespace wnd {
namespace {

// Id of the sheet's Apply button; RemoveButtons hides it with the other standard buttons.
constexpr int kApplyButton = 0x3021;

// The style lives at a different place in the extended template.
DWORD* TemplateStyle(void* dialogTemplate) {
  auto* words = static_cast<WORD*>(dialogTemplate);
  // A version word of 1 followed by 0xFFFF marks the extended layout, in which the help id and
  // extended style come before the style, 12 bytes in; the plain template starts with its style.
  const bool extended = words[0] == 1 && words[1] == 0xFFFF;
  return reinterpret_cast<DWORD*>(static_cast<BYTE*>(dialogTemplate) + (extended ? 12 : 0));
}

}  // namespace

// The template is a resource of the executable's module. lParam = this is how Procedure finds this
// object again when the page window is created.
PROPSHEETPAGEA Page::Describe() {
  PROPSHEETPAGEA page{};
  page.dwSize = sizeof page;
  page.dwFlags = PSP_DEFAULT;
  page.hInstance = GetModuleHandleA(nullptr);
  page.pszTemplate = MAKEINTRESOURCEA(templateId_);
  page.pfnDlgProc = &Page::Procedure;
  page.lParam = reinterpret_cast<LPARAM>(this);
  return page;
}

INT_PTR CALLBACK Page::Procedure(HWND hwnd, UINT message, WPARAM, LPARAM lp) noexcept {
  if (message != WM_INITDIALOG) return FALSE;
  // For a page, WM_INITDIALOG's lParam points to its PROPSHEETPAGEA, whose lParam holds the Page
  // that Describe stored. Every other message gets FALSE here, leaving it to the default dialog
  // handling.
  return InitDialog(reinterpret_cast<Page*>(reinterpret_cast<const PROPSHEETPAGEA*>(lp)->lParam), hwnd);
}

int Page::GetSheetActiveIndex() const {
  const HWND sheet = ::GetParent(hwnd());
  const auto tabs = reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
  // A page's parent is its sheet; this gives -1 when the parent has no tab control, and whatever
  // TCM_GETCURSEL answers otherwise.
  return tabs ? static_cast<int>(::SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) : -1;
}

bool Page::SetSheetActivePage(int index) const {
  return ::SendMessageA(::GetParent(hwnd()), PSM_SETCURSEL, static_cast<WPARAM>(index), 0) != 0;
}

void Page::SendMenuCommandToSheet(UINT id) const {
  ::SendMessageA(::GetParent(hwnd()), WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void Sheet::AddPage(Page* page) {
  // Duplicates are kept; each copy becomes its own tab.
  if (page) pages_.push_back(page);
}

Page* Sheet::GetPage(int index) const {
  // Any index outside 0..count-1, such as -1, gives null.
  return index >= 0 && index < GetPageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

bool Sheet::SetActivePage(int index) {
  if (!hwnd()) {
    // Stored unchecked and used as nStartPage by Create.
    startPage_ = index;
    return true;
  }
  return SendMessage(PSM_SETCURSEL, static_cast<WPARAM>(index), 0) != 0;
}

int Sheet::GetActiveIndex() const {
  if (!hwnd()) return startPage_;
  return static_cast<int>(::SendMessageA(GetTabControl(), TCM_GETCURSEL, 0, 0));
}

HWND Sheet::GetTabControl() const { return reinterpret_cast<HWND>(SendMessage(PSM_GETTABCONTROL)); }

bool Sheet::Create() {
  std::vector<PROPSHEETPAGEA> pages;
  for (Page* page : pages_) pages.push_back(page->Describe());
  PROPSHEETHEADERA header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_NOAPPLYNOW | PSH_USECALLBACK;
  header.hwndParent = parent_;
  header.hInstance = GetModuleHandleA(nullptr);
  header.pszCaption = caption_.c_str();
  header.nPages = static_cast<UINT>(pages.size());
  // With startPage_ 2 and three pages, the third tab is shown first.
  header.nStartPage = static_cast<UINT>(startPage_);
  header.ppsp = pages.data();
  header.pfnCallback = &Sheet::Callback;
  // The hook lives until Create returns, so it is in place while PropertySheetA creates the sheet;
  // with PSH_MODELESS the call returns once the window exists, and hwnd() reports whether the hook
  // bound it.
  CreationHook hook(*this);
  PropertySheetA(&header);
  return hwnd() != nullptr;
}

int CALLBACK Sheet::Callback(HWND, UINT message, LPARAM lp) noexcept {
  // lp is the sheet's dialog template before the window exists; the added WS_VISIBLE shows the
  // modeless sheet without a separate ShowWindow.
  if (message == PSCB_PRECREATE) *TemplateStyle(reinterpret_cast<void*>(lp)) |= WS_VISIBLE;
  return 0;
}

BOOL Sheet::PreTranslateMessage(MSG* msg) {
  // Only keyboard messages are passed on as dialog messages; all others return FALSE and take the
  // normal dispatch.
  if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
  return SendMessage(PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(msg)) != 0;
}

const MessageMap* Sheet::GetMessageMap() const {
  // Built once on first call, chained to Window's map. OK and Cancel from a control or as a menu
  // or key command reach the empty OnDialogButton, so they are swallowed.
  static const MessageMap map(Window::GetMessageMap(),
                              {
                                  OnMessage<&Sheet::OnInitDialogMessage>(WM_INITDIALOG),
                                  OnMessage<&Sheet::OnClose>(WM_CLOSE),
                                  OnCommand<&Sheet::OnDialogButton>(IDOK),
                                  OnCommand<&Sheet::OnDialogButton>(IDCANCEL),
                                  OnMenuCommand<&Sheet::OnDialogButton>(IDOK),
                                  OnMenuCommand<&Sheet::OnDialogButton>(IDCANCEL),
                              });
  return &map;
}

bool Sheet::RouteMenuCommand(UINT id, UINT code) {
  // Short-circuits in that order. Example: a menu command 1005 with code 0 misses the sheet's map;
  // a page's OnCommand(1005) button entry is kControl and does not match, so the first page whose
  // map has OnMenuCommand(1005) runs it.
  return HandleMenuCommand(id, code) || OfferToPages(id, code) || Window::OnCmdMsg(id, code, nullptr);
}

bool Sheet::OfferToPages(UINT id, UINT code) {
  for (Page* page : pages_) {
    // Pages are tried in AddPage order and the first taker wins; a page whose window does not
    // exist yet is skipped.
    if (page->hwnd() && page->HandleMenuCommand(id, code)) return true;
  }
  return false;
}

bool Sheet::OnCmdMsg(UINT id, UINT code, HWND control) {
  if (control) return Window::OnCmdMsg(id, code, control);
  // The system's sheet would hand the command to the shown page: it ends here, taken or not.
  if (!OfferToPages(id, code)) Window::OnCmdMsg(id, code, nullptr);
  // Returning true lets OnWndMsg answer 0 without calling Default, so the system's sheet procedure
  // never sees the command.
  return true;
}

BOOL Sheet::OnInitDialog() {
  // The system's own initialisation runs first so the buttons exist before they are removed; its
  // answer is returned unchanged.
  const BOOL result = static_cast<BOOL>(Default());
  RemoveButtons();
  return result;
}

void Sheet::RemoveButtons() {
  // The window ends where the buttons began.
  RECT window;
  RECT button;
  if (GetWindowRect(hwnd(), &window) && GetWindowRect(GetDlgItem(IDOK), &button)) {
    // Both rectangles are in screen coordinates: with the window top at 100 and the OK button top
    // at 420 the height becomes 320. Nothing is resized if either rectangle cannot be read.
    SetWindowPos(hwnd(), nullptr, 0, 0, window.right - window.left, button.top - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  for (const int id : {IDOK, IDCANCEL, kApplyButton, IDHELP}) {
    // An id the sheet does not have is skipped; each one present is hidden and also disabled.
    if (HWND control = GetDlgItem(id)) {
      ShowWindow(control, SW_HIDE);
      EnableWindow(control, FALSE);
    }
  }
}

LRESULT Sheet::OnClose(WPARAM, LPARAM) {
  // The modeless sheet destroys itself; WM_NCDESTROY then ends the binding in Window::WindowProc.
  DestroyWindow(hwnd());
  return 0;
}

}  // namespace wnd
