/*
 * Implements the probe dialog and the control wrappers that log whatever reaches them. Each class
 * returns a static message map chained to its base's, so unmatched messages fall through to the
 * base. The wrappers handle messages that the parent reflects back to a bound control, numbered
 * with kReflect added. Probe handles its own messages, commands and list notifications, and
 * DoDataExchange binds the wrappers and exchanges the text and check values. All the handlers
 * write to the probe's shared log.
 */
#include "tests/wnd/probe.h"

const wnd::MessageMap* WatchedEdit::GetMessageMap() const {
  // The function-local static is built on the first call and shared by every WatchedEdit.
  static const wnd::MessageMap map(Edit::GetMessageMap(), {
                                                              wnd::OnMessage<&WatchedEdit::OnReflectedCommand>(
                                                                  wnd::kReflect + WM_COMMAND),
                                                              wnd::OnMessage<&WatchedEdit::OnKeyUp>(WM_KEYUP),
                                                          });
  return &map;
}

LRESULT WatchedEdit::OnReflectedCommand(WPARAM wp, LPARAM) {
  // Only EN_CHANGE, the notification code in the high word, is logged; other reflected edit
  // commands still return 0.
  if (HIWORD(wp) == EN_CHANGE) log_.push_back("edit changed");
  return 0;
}

LRESULT WatchedEdit::OnKeyUp(WPARAM wp, LPARAM) {
  log_.push_back("edit key " + std::to_string(wp));
  // Default lets the edit process the key normally after logging.
  return Default();
}

const wnd::MessageMap* WatchedList::GetMessageMap() const {
  static const wnd::MessageMap map(ListView::GetMessageMap(),
                                   {wnd::OnReflectedNotify<&WatchedList::OnInserted>(LVN_INSERTITEM)});
  return &map;
}

LRESULT WatchedList::OnInserted(NMHDR& header) {
  // NMHDR is the first member of NMLISTVIEW, so the cast reaches the inserted row index.
  log_.push_back("list inserted row " + std::to_string(reinterpret_cast<NMLISTVIEW&>(header).iItem));
  return 0;
}

const wnd::MessageMap* WatchedStatic::GetMessageMap() const {
  static const wnd::MessageMap map(Static::GetMessageMap(),
                                   {wnd::OnMessage<&WatchedStatic::OnColor>(wnd::kReflect + WM_CTLCOLORSTATIC)});
  return &map;
}

LRESULT WatchedStatic::OnColor(WPARAM, LPARAM) {
  log_.push_back("static colour");
  // The returned brush is the reply to WM_CTLCOLORSTATIC, which the test compares to show the
  // reflected answer reaches the sender.
  return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
}

const wnd::MessageMap* Probe::GetMessageMap() const {
  static const wnd::MessageMap map(Dialog::GetMessageMap(),
                                   {
                                       wnd::OnMessage<&Probe::OnDouble>(kDouble),
                                       wnd::OnMessage<&Probe::OnDestroyRequest>(kDestroy),
                                       wnd::OnMessage<&Probe::OnClose>(WM_CLOSE),
                                       wnd::OnMessage<&Probe::OnTimer>(WM_TIMER),
                                       wnd::OnCommand<&Probe::OnButton>(IDC_PROBE_BUTTON),
                                       wnd::OnMenuCommand<&Probe::OnFirst>(ID_PROBE_FIRST),
                                       wnd::OnNotify<&Probe::OnListInserted>(IDC_PROBE_LIST, LVN_INSERTITEM),
                                   });
  return &map;
}

BOOL Probe::OnInitDialog() {
  log.push_back("init");
  return Dialog::OnInitDialog();
}

void Probe::DoDataExchange(wnd::DataExchange& exchange) {
  exchange.Control(IDC_PROBE_EDIT, edit);
  exchange.Control(IDC_PROBE_STATIC, label);
  // When bindList is false the list is left unbound, so a test can attach its own wrapper or let
  // notifications reach the dialog.
  if (bindList) exchange.Control(IDC_PROBE_LIST, list);
  exchange.Text(IDC_PROBE_EDIT, text);
  exchange.Check(IDC_PROBE_CHECK, checked);
}

BOOL Probe::PreTranslateMessage(MSG* msg) {
  // F5 key-ups are swallowed here before dispatch, whatever window they target; the entry records
  // whether the target was the edit.
  if (msg->message == WM_KEYUP && msg->wParam == VK_F5) {
    log.push_back(msg->hwnd == edit.hwnd() ? "F5 for the edit" : "F5");
    return TRUE;
  }
  // All other messages continue down the base's pre-translate chain.
  return Dialog::PreTranslateMessage(msg);
}

LRESULT Probe::OnDestroyRequest(WPARAM, LPARAM) {
  // Destroying from a posted request lets LoopApp end Run's loop from inside it.
  DestroyWindow(hwnd());
  return 0;
}

LRESULT Probe::OnClose(WPARAM, LPARAM) {
  log.push_back("close");
  // Only logs; the tests destroy the window themselves afterwards.
  return 0;
}

LRESULT Probe::OnTimer(WPARAM wp, LPARAM) {
  log.push_back("timer " + std::to_string(wp));
  // Killing the timer makes it fire once, so a test sees a single entry.
  KillTimer(wp);
  return 0;
}

LRESULT Probe::OnListInserted(NMHDR&) {
  log.push_back("dialog saw the insertion");
  return 0;
}

// Empties the queue with TranslateMessage and DispatchMessage only, skipping the application's
// pre-translate step.
void DispatchPending() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}
