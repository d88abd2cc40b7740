#pragma once
// A modeless property sheet and its pages, each page on a dialog template of the
// program's resources. The sheet does not own its pages.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "wnd/dialog.h"

namespace wnd {

class Page : public DialogBase {
 public:
  // The tab shows the template's caption.
  explicit Page(UINT templateId) : templateId_(templateId) {}
  PROPSHEETPAGEA Describe();
  // The sheet that shows this page: the index of the page it shows, and showing another.
  int GetSheetActiveIndex() const;
  bool SetSheetActivePage(int index) const;
  // A menu command to the sheet, routed as the menu item or its key would be.
  void SendMenuCommandToSheet(UINT id) const;

 private:
  static INT_PTR CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) noexcept;
  UINT templateId_;
};

class Sheet : public Window {
 public:
  Sheet(std::string caption, HWND parent, int startPage)
      : caption_(std::move(caption)), parent_(parent), startPage_(startPage) {}

  // Null pages are skipped.
  void AddPage(Page* page);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  Page* GetPage(int index) const;
  // Before creation: the page shown first. After: activates that page.
  bool SetActivePage(int index);
  int GetActiveIndex() const;
  HWND GetTabControl() const;

  // A modeless sheet with the default style and no OK, Cancel, Apply or Help buttons.
  bool Create();
  // Dialog keys for the sheet and its active page.
  BOOL PreTranslateMessage(MSG* msg) override;

  // A command from a menu, an accelerator or a function key: the sheet's own map, then the
  // page whose map owns it, shown or not, then the application. Never the shown page just
  // because it is shown: ids are reused between pages and menus. False when nobody took it.
  bool RouteMenuCommand(UINT id, UINT code);

 protected:
  const MessageMap* GetMessageMap() const override;
  // Menu and key commands go through RouteMenuCommand and stop there; a control's command
  // reaches only the window that holds the control, so the sheet leaves those as they are.
  bool OnCmdMsg(UINT id, UINT code, HWND control) override;
  // The system's initialisation of the sheet and its first page, then the buttons are
  // taken away; the system's result.
  virtual BOOL OnInitDialog();

 private:
  static int CALLBACK Callback(HWND hwnd, UINT message, LPARAM lp) noexcept;
  LRESULT OnInitDialogMessage(WPARAM, LPARAM) { return OnInitDialog(); }
  LRESULT OnClose(WPARAM, LPARAM);
  // Enter and Escape would end a modeless sheet's pages while the window stays.
  void OnDialogButton() {}
  bool OfferToPages(UINT id, UINT code);
  void RemoveButtons();

  std::string caption_;
  HWND parent_;
  int startPage_;
  std::vector<Page*> pages_;
};

}  // namespace wnd
