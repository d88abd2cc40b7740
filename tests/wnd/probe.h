#pragma once
// A modeless dialog with one control of each kind, whose handlers write what they see to a
// log, and wrappers that log what is reflected to them.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/wnd/wnd_test_resource.h"
#include "wnd/controls.h"
#include "wnd/dialog.h"

using Log = std::vector<std::string>;

inline constexpr UINT kDouble = WM_APP + 1;  // answers wp * 2
inline constexpr UINT kDestroy = WM_APP + 2;

class WatchedEdit : public wnd::Edit {
 public:
  explicit WatchedEdit(Log& log) : log_(log) {}

 protected:
  const wnd::MessageMap* GetMessageMap() const override;

 private:
  LRESULT OnReflectedCommand(WPARAM wp, LPARAM);
  LRESULT OnKeyUp(WPARAM wp, LPARAM);
  Log& log_;
};

class WatchedList : public wnd::ListView {
 public:
  explicit WatchedList(Log& log) : log_(log) {}

 protected:
  const wnd::MessageMap* GetMessageMap() const override;

 private:
  LRESULT OnInserted(NMHDR& header);
  Log& log_;
};

class WatchedStatic : public wnd::Static {
 public:
  explicit WatchedStatic(Log& log) : log_(log) {}

 protected:
  const wnd::MessageMap* GetMessageMap() const override;

 private:
  LRESULT OnColor(WPARAM, LPARAM);
  Log& log_;
};

class Probe : public wnd::Dialog {
 public:
  Probe() : Dialog(IDD_PROBE) {}

  Log log;
  std::string text = "initial";
  int32_t checked = 1;
  WatchedEdit edit{log};
  WatchedList list{log};
  WatchedStatic label{log};
  // False: the list stays unbound, so its notifications reach the dialog itself.
  bool bindList = true;

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  const wnd::MessageMap* GetMessageMap() const override;
  BOOL OnInitDialog() override;
  void DoDataExchange(wnd::DataExchange& exchange) override;
  void PostNcDestroy() override { log.push_back("post-nc-destroy"); }

 private:
  LRESULT OnDouble(WPARAM wp, LPARAM) { return static_cast<LRESULT>(wp * 2); }
  LRESULT OnDestroyRequest(WPARAM, LPARAM);
  LRESULT OnClose(WPARAM, LPARAM);
  LRESULT OnTimer(WPARAM wp, LPARAM);
  void OnButton() { log.push_back("button"); }
  void OnFirst() { log.push_back("first"); }
  LRESULT OnListInserted(NMHDR&);
};

// Runs the messages already waiting, without the application's loop.
void DispatchPending();
