#pragma once
// Windows made from dialog templates: the shared base of modeless dialogs and property
// pages, dialog data exchange, and the modeless dialog itself.
#include <windows.h>

#include <cstdint>
#include <string>

#include "wnd/window.h"

namespace wnd {

// Binds controls and members by control id, in either direction.
class DataExchange {
 public:
  DataExchange(HWND dialog, bool saving) : dialog_(dialog), saving_(saving) {}
  bool saving() const { return saving_; }

  // Binds the control's wrapper to the control once; later exchanges leave it alone.
  void Control(int id, Window& control) const;
  void Text(int id, std::string& value) const;
  // Check boxes: 1 checked, 0 not.
  void Check(int id, int32_t& value) const;
  // A combo box's selected entry; -1 when none is (after typing into its edit part).
  void Selection(int id, int32_t& index) const;

 private:
  HWND dialog_;
  bool saving_;
};

class DialogBase : public Window {
 public:
  // Controls to members (saving) or members to controls.
  void UpdateData(bool saving);

 protected:
  // Runs when the window and its controls exist; the default fills the controls from the
  // members. TRUE lets the system give the focus to the first control.
  virtual BOOL OnInitDialog();
  virtual void DoDataExchange(DataExchange&) {}
  // The dialog procedure's part at WM_INITDIALOG: binds the object and initialises it.
  static INT_PTR InitDialog(DialogBase* self, HWND hwnd);
};

// A modeless dialog from a template of the program's resources.
class Dialog : public DialogBase {
 public:
  explicit Dialog(UINT templateId) : templateId_(templateId) {}
  bool Create(HWND parent);
  // Dialog keys (Tab, Enter, Escape, mnemonics) for the dialog's controls.
  BOOL PreTranslateMessage(MSG* msg) override;

 private:
  static INT_PTR CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) noexcept;
  UINT templateId_;
};

}  // namespace wnd
