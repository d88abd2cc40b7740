#include <gtest/gtest.h>

#include <algorithm>

#include "tests/wnd/probe.h"
#include "wnd/app.h"

namespace {

bool Logged(const Log& log, const std::string& entry) { return std::find(log.begin(), log.end(), entry) != log.end(); }

// A derived class's map comes first and falls back to its base's.
class DerivedProbe : public Probe {
 protected:
  const wnd::MessageMap* GetMessageMap() const override {
    static const wnd::MessageMap map(Probe::GetMessageMap(),
                                     {wnd::OnMessage<&DerivedProbe::OnTriple>(kDouble + 10),
                                      wnd::OnCommand<&DerivedProbe::OnOwnButton>(IDC_PROBE_BUTTON)});
    return &map;
  }

 private:
  LRESULT OnTriple(WPARAM wp, LPARAM) { return static_cast<LRESULT>(wp * 3); }
  void OnOwnButton() { log.push_back("derived button"); }
};

TEST(MessageMap, MessagesReachTheirHandlersAndTheRestTheDefaultProcedure) {
  DerivedProbe probe;
  ASSERT_TRUE(probe.Create(nullptr));
  EXPECT_EQ(probe.SendMessage(kDouble, 21), 42);       // the base class's entry
  EXPECT_EQ(probe.SendMessage(kDouble + 10, 5), 15);   // the derived class's own
  EXPECT_EQ(probe.GetText(), "Probe");                 // WM_GETTEXT: nobody's entry
  ::SendMessageA(probe.GetDlgItem(IDC_PROBE_BUTTON), BM_CLICK, 0, 0);
  EXPECT_EQ(probe.log.back(), "derived button");       // the derived entry hides the base's
  EXPECT_FALSE(Logged(probe.log, "button"));
  DestroyWindow(probe.hwnd());
}

TEST(MessageMap, CommandsMatchIdAndCode) {
  struct Case {
    WPARAM wp;
    bool handled;
  };
  const Case cases[] = {
      {MAKEWPARAM(ID_PROBE_FIRST, 0), true},     // from a menu
      {MAKEWPARAM(ID_PROBE_FIRST, 1), false},    // the same id from an accelerator
      {MAKEWPARAM(ID_PROBE_SECOND, 0), false},   // no entry
  };
  for (const Case& c : cases) {
    Probe probe;
    ASSERT_TRUE(probe.Create(nullptr));
    probe.SendMessage(WM_COMMAND, c.wp);
    EXPECT_EQ(std::count(probe.log.begin(), probe.log.end(), "first"), c.handled ? 1 : 0) << c.wp;
    DestroyWindow(probe.hwnd());
  }
}

TEST(MessageMap, NotificationsGoToTheControlsWrapperFirst) {
  Probe probe;
  ASSERT_TRUE(probe.Create(nullptr));
  probe.list.InsertItem(0, "row");
  probe.edit.SetText("changed");
  // What a static asks its parent before it paints (painting itself needs a shown window).
  const HDC dc = GetDC(probe.label.hwnd());
  const LRESULT brush = probe.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                          reinterpret_cast<LPARAM>(probe.label.hwnd()));
  ReleaseDC(probe.label.hwnd(), dc);
  EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(Logged(probe.log, "list inserted row 0"));
  EXPECT_FALSE(Logged(probe.log, "dialog saw the insertion"));
  EXPECT_TRUE(Logged(probe.log, "edit changed"));
  EXPECT_TRUE(Logged(probe.log, "static colour"));
  DestroyWindow(probe.hwnd());
}

TEST(MessageMap, WithoutAWrapperTheDialogHandlesTheNotification) {
  Probe probe;
  probe.bindList = false;
  ASSERT_TRUE(probe.Create(nullptr));
  LVITEMA row{};
  ::SendMessageA(probe.GetDlgItem(IDC_PROBE_LIST), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row));
  EXPECT_TRUE(Logged(probe.log, "dialog saw the insertion"));
  DestroyWindow(probe.hwnd());
}

TEST(Window, BindingEndsWithTheWindow) {
  Probe probe;
  ASSERT_TRUE(probe.Create(nullptr));
  const HWND hwnd = probe.hwnd();
  EXPECT_EQ(wnd::Window::FromHandle(hwnd), &probe);
  EXPECT_EQ(wnd::Window::FromHandle(probe.edit.hwnd()), &probe.edit);
  probe.SendMessage(kDestroy);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(probe.hwnd(), nullptr);
  EXPECT_EQ(probe.edit.hwnd(), nullptr);
  EXPECT_EQ(probe.log.back(), "post-nc-destroy");
}

TEST(Window, AttachRefusesAWindowThatIsBoundAlready) {
  Probe probe;
  ASSERT_TRUE(probe.Create(nullptr));
  wnd::Edit second;
  EXPECT_FALSE(second.Attach(probe.edit.hwnd()));
  EXPECT_FALSE(probe.edit.Attach(probe.GetDlgItem(IDC_PROBE_BUTTON)));
  EXPECT_EQ(second.hwnd(), nullptr);
  DestroyWindow(probe.hwnd());
}

TEST(Window, AnObjectThatGoesFirstTakesItsWindowAlong) {
  HWND hwnd;
  {
    Probe probe;
    ASSERT_TRUE(probe.Create(nullptr));
    hwnd = probe.hwnd();
  }
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST(Window, TheExitCommandClosesTheMainWindow) {
  wnd::App app;
  Probe probe;
  ASSERT_TRUE(probe.Create(nullptr));
  app.SetMainWindow(&probe);
  probe.SendMessage(WM_COMMAND, MAKEWPARAM(wnd::kAppExitCommand, 0));
  DispatchPending();
  EXPECT_TRUE(Logged(probe.log, "close"));
  app.SetMainWindow(nullptr);  // no WM_QUIT left behind for the next test
  DestroyWindow(probe.hwnd());
}

}  // namespace
