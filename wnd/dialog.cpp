/*
 * DataExchange moves values between a dialog's controls and members by control id, in the
 * direction its saving flag picks; UpdateData builds one and runs the derived DoDataExchange.
 * Dialog creates a modeless dialog from its template with itself as the creation parameter. Its
 * procedure answers only WM_INITDIALOG, binding the object and filling the controls, and returns
 * FALSE for every other message.
 */
#include "wnd/dialog.h"

namespace wnd {

void DataExchange::Control(int id, Window& control) const {
  if (!control.hwnd()) control.Attach(::GetDlgItem(dialog_, id));
}

void DataExchange::Text(int id, std::string& value) const {
  const HWND control = ::GetDlgItem(dialog_, id);
  // When loading, the control's text is set and the member is left untouched.
  if (!saving_) {
    SetWindowTextA(control, value.c_str());
    return;
  }
  value = GetWindowString(control);
}

void DataExchange::Check(int id, int32_t& value) const {
  if (saving_) {
    value = IsDlgButtonChecked(dialog_, id) == BST_CHECKED ? 1 : 0;
  } else {
    CheckDlgButton(dialog_, id, value ? BST_CHECKED : BST_UNCHECKED);
  }
}

void DataExchange::Selection(int id, int32_t& index) const {
  const HWND control = ::GetDlgItem(dialog_, id);
  if (saving_) {
    index = static_cast<int32_t>(SendMessageA(control, CB_GETCURSEL, 0, 0));
  } else {
    SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

void DialogBase::UpdateData(bool saving) {
  DataExchange exchange(hwnd(), saving);
  DoDataExchange(exchange);
}

BOOL DialogBase::OnInitDialog() {
  // Members to controls, so the dialog opens showing the members' values.
  UpdateData(false);
  return TRUE;
}

INT_PTR DialogBase::InitDialog(DialogBase* self, HWND hwnd) {
  // A second WM_INITDIALOG (a handler calling Default) finds the window bound already.
  if (!self || !self->Attach(hwnd)) return TRUE;
  return self->OnInitDialog();
}

bool Dialog::Create(HWND parent) {
  return CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId_), parent, &Dialog::Procedure,
                            reinterpret_cast<LPARAM>(this)) != nullptr;
}

BOOL Dialog::PreTranslateMessage(MSG* msg) {
  // Only keyboard messages go to IsDialogMessage; mouse and other messages are dispatched as
  // usual.
  if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
  return IsDialogMessageA(hwnd(), msg);
}

INT_PTR CALLBACK Dialog::Procedure(HWND hwnd, UINT message, WPARAM, LPARAM lp) noexcept {
  if (message != WM_INITDIALOG) return FALSE;
  // lp is the this pointer that Create passed to CreateDialogParam.
  return InitDialog(reinterpret_cast<Dialog*>(lp), hwnd);
}

}  // namespace wnd
