/*
 * Tests message maps, reflection and window binding through Probe and small subclasses. Each
 * subclass overrides GetMessageMap with a static map chained to its base's, and the tests send
 * messages directly to see which entry answers. The rules checked are that derived entries come
 * before base ones, and that command entries match on id, code and source. They also check typed
 * entries that unpack timer, size, context-menu and colour messages, and notifications and custom
 * draw reflected to a bound control wrapper. Further tests cover RedrawSuspender, the end of
 * binding when the window or its object goes, Attach refusing bound windows, and the exit command.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/wnd/probe.h"
#include "wnd/app.h"

namespace {

// Linear search; only the presence of an entry matters.
bool Logged(const Log& log, const std::string& entry) { return std::find(log.begin(), log.end(), entry) != log.end(); }

// A derived class's map comes first and falls back to its base's.
class DerivedProbe : public Probe {
 protected:
  const wnd::MessageMap* GetMessageMap() const override {
    // Chained to Probe's map, so Probe's kDouble entry still answers while this map adds kDouble +
    // 10 and its own button entry.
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

// A menu entry takes menu items and accelerators; a control entry only its control.
TEST(MessageMap, CommandsMatchIdCodeAndSource) {
  // Each case sends one WM_COMMAND and names the single entry it should add, or none.
  struct Case {
    WPARAM wp;
    bool fromControl;
    const char* handledAs;  // null: nobody's
  };
  const Case cases[] = {
      {MAKEWPARAM(ID_PROBE_FIRST, 0), false, "first"},           // from a menu
      {MAKEWPARAM(ID_PROBE_FIRST, 1), false, "first"},           // from an accelerator
      {MAKEWPARAM(ID_PROBE_FIRST, BN_CLICKED), true, nullptr},   // a control with the menu's id
      {MAKEWPARAM(ID_PROBE_SECOND, 0), false, nullptr},          // no entry
      {MAKEWPARAM(IDC_PROBE_BUTTON, BN_CLICKED), true, "button"},
      {MAKEWPARAM(IDC_PROBE_BUTTON, 0), false, nullptr},         // a menu item with the button's id
  };
  for (const Case& c : cases) {
    // A fresh probe for each case keeps entries from one case out of the next case's check.
    Probe probe;
    ASSERT_TRUE(probe.Create(nullptr));
    // Menu items and accelerators send a zero lParam; a control's command carries its handle.
    const LPARAM control = c.fromControl ? reinterpret_cast<LPARAM>(probe.GetDlgItem(IDC_PROBE_BUTTON)) : 0;
    const size_t before = probe.log.size();
    probe.SendMessage(WM_COMMAND, c.wp, control);
    // Only entries added by this message are compared, since initialisation has already logged
    // "init".
    const Log added(probe.log.begin() + static_cast<std::ptrdiff_t>(before), probe.log.end());
    EXPECT_EQ(added, c.handledAs ? Log{c.handledAs} : Log{}) << c.wp << " " << c.fromControl;
    DestroyWindow(probe.hwnd());
  }
}

// Typed entries hand their handlers the message's parts.
class TypedProbe : public Probe {
 public:
  // A stock brush, so it never needs deleting.
  HBRUSH editBrush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));

 protected:
  const wnd::MessageMap* GetMessageMap() const override {
    static const wnd::MessageMap map(Probe::GetMessageMap(), {
                                                                 wnd::OnTimer<&TypedProbe::Tick>(),
                                                                 wnd::OnSize<&TypedProbe::Sized>(),
                                                                 wnd::OnContextMenu<&TypedProbe::Menu>(),
                                                                 wnd::OnCtlColor<&TypedProbe::Colour>(WM_CTLCOLOREDIT),
                                                             });
    return &map;
  }

 private:
  // The typed timer entry passes the timer id from wParam.
  void Tick(UINT_PTR id) { log.push_back("typed timer " + std::to_string(id)); }
  void Sized(UINT type, int width, int height) {
    log.push_back("size " + std::to_string(type) + " " + std::to_string(width) + "x" + std::to_string(height));
  }
  void Menu(HWND window, POINT at) {
    // A keyboard-invoked context menu arrives with -1,-1, and the typed entry passes that point
    // through unchanged.
    log.push_back(std::string(window == edit.hwnd() ? "edit" : "other") + " menu at " + std::to_string(at.x) + "," +
                  std::to_string(at.y));
  }
  // Returning null for other controls makes the entry fall back to the dialog's default brush, as
  // the button check below expects.
  HBRUSH Colour(HDC, HWND control) { return control == edit.hwnd() ? editBrush : nullptr; }
};

TEST(MessageMap, TypedEntriesUnpackTimerSizeContextMenuAndColour) {
  TypedProbe probe;
  ASSERT_TRUE(probe.Create(nullptr));
  probe.SendMessage(WM_TIMER, 7);
  // SIZE_MAXIMIZED is 2, hence the entry "size 2 120x80".
  probe.SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(120, 80));
  probe.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(probe.edit.hwnd()), MAKELPARAM(-1, -1));
  probe.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(probe.hwnd()), MAKELPARAM(30, 40));
  EXPECT_TRUE(Logged(probe.log, "typed timer 7"));
  EXPECT_FALSE(Logged(probe.log, "timer 7"));  // the derived entry hides the base's
  EXPECT_TRUE(Logged(probe.log, "size 2 120x80"));
  EXPECT_TRUE(Logged(probe.log, "edit menu at -1,-1"));
  EXPECT_TRUE(Logged(probe.log, "other menu at 30,40"));

  const HDC dc = GetDC(probe.hwnd());
  EXPECT_EQ(probe.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(probe.edit.hwnd())),
            reinterpret_cast<LRESULT>(probe.editBrush));
  // No brush of its own: the dialog's default answer, never a null brush.
  const HWND button = probe.GetDlgItem(IDC_PROBE_BUTTON);
  EXPECT_NE(probe.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(button)), 0);
  ReleaseDC(probe.hwnd(), dc);
  DestroyWindow(probe.hwnd());
}

// A list that draws its own rows answers the custom-draw notifications its dialog gets.
class DrawnList : public wnd::ListView {
 public:
  Log stages;

 protected:
  const wnd::MessageMap* GetMessageMap() const override {
    static const wnd::MessageMap map(ListView::GetMessageMap(), {wnd::OnReflectedCustomDraw<&DrawnList::OnDraw>()});
    return &map;
  }

 private:
  // Records each stage and asks for per-item notifications only at prepaint.
  LRESULT OnDraw(NMCUSTOMDRAW& draw) {
    stages.push_back(std::to_string(draw.dwDrawStage));
    return draw.dwDrawStage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
  }
};

TEST(MessageMap, CustomDrawIsReflectedToTheListAndItsAnswerReturned) {
  Probe probe;
  // Left unbound so that this test's own wrapper can attach to the list.
  probe.bindList = false;
  ASSERT_TRUE(probe.Create(nullptr));
  DrawnList list;
  ASSERT_TRUE(list.Attach(probe.GetDlgItem(IDC_PROBE_LIST)));
  NMLVCUSTOMDRAW draw{};
  // hwndFrom names the list; the wrapper's return value must come back as the dialog's reply to
  // WM_NOTIFY.
  draw.nmcd.hdr = {list.hwnd(), IDC_PROBE_LIST, static_cast<UINT>(NM_CUSTOMDRAW)};
  draw.nmcd.dwDrawStage = CDDS_PREPAINT;
  EXPECT_EQ(probe.SendMessage(WM_NOTIFY, IDC_PROBE_LIST, reinterpret_cast<LPARAM>(&draw)), CDRF_NOTIFYITEMDRAW);
  draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
  EXPECT_EQ(probe.SendMessage(WM_NOTIFY, IDC_PROBE_LIST, reinterpret_cast<LPARAM>(&draw)), CDRF_DODEFAULT);
  EXPECT_EQ(list.stages, (Log{std::to_string(CDDS_PREPAINT), std::to_string(CDDS_ITEMPREPAINT)}));
  DestroyWindow(probe.hwnd());
}

// The list learns of the suspension and of its end, with nothing in between.
class RedrawWatchedList : public wnd::ListView {
 public:
  Log redraws;

 protected:
  const wnd::MessageMap* GetMessageMap() const override {
    static const wnd::MessageMap map(ListView::GetMessageMap(), {wnd::OnMessage<&RedrawWatchedList::OnSetRedraw>(WM_SETREDRAW)});
    return &map;
  }

 private:
  LRESULT OnSetRedraw(WPARAM wp, LPARAM) {
    redraws.push_back(wp ? "on" : "off");
    // Default passes the flag on, so the list really stops and resumes drawing.
    return Default();
  }
};

TEST(RedrawSuspender, SuspendsDrawingForItsScope) {
  Probe probe;
  probe.bindList = false;
  ASSERT_TRUE(probe.Create(nullptr));
  RedrawWatchedList list;
  ASSERT_TRUE(list.Attach(probe.GetDlgItem(IDC_PROBE_LIST)));
  {
    // Construction sends WM_SETREDRAW off, and leaving the scope sends it on.
    const wnd::RedrawSuspender suspended(list);
    EXPECT_EQ(list.redraws, Log{"off"});
    list.InsertItem(0, "row");
  }
  EXPECT_EQ(list.redraws, (Log{"off", "on"}));
  // The row inserted during the suspension is still there.
  EXPECT_EQ(list.GetItemCount(), 1);
  DestroyWindow(probe.hwnd());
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
  // The wrapper's reflected handler took the insertion, so the dialog's own entry never ran.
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
  // kDestroy makes the probe destroy itself, which must unbind both it and its edit and end with
  // PostNcDestroy.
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
  // A window already bound elsewhere is refused, and so is a new window for a wrapper that is
  // already bound.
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
  // The probe's destructor destroyed the window it still held.
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST(Window, TheExitCommandClosesTheMainWindow) {
  wnd::App app;
  Probe probe;
  ASSERT_TRUE(probe.Create(nullptr));
  app.SetMainWindow(&probe);
  // DispatchPending runs whatever the command queued before the close is checked.
  probe.SendMessage(WM_COMMAND, MAKEWPARAM(wnd::kAppExitCommand, 0));
  DispatchPending();
  EXPECT_TRUE(Logged(probe.log, "close"));
  app.SetMainWindow(nullptr);  // no WM_QUIT left behind for the next test
  DestroyWindow(probe.hwnd());
}

}  // namespace
