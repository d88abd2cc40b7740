/*
 * Tests dialog data exchange and the property sheet. Probe's DoDataExchange binds wrappers and
 * moves text and check state between members and controls in both directions. For the sheet,
 * LoggingPage, MenuOwningPage and LoggingSheet write their creation, initialisation and command
 * handling into one shared log, and ThreePages assembles them. The sheet tests check tab order and
 * captions, page creation on first activation, the modeless sheet's missing dialog buttons, and
 * closing. They also check how a command id shared by a menu item and a page button is routed.
 */
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/wnd/probe.h"
#include "tests/wnd/tab_text.h"
#include "wnd/sheet.h"

namespace {

TEST(DataExchange, InitialisationFillsTheControlsFromTheMembers) {
  Probe probe;
  ASSERT_TRUE(probe.Create(nullptr));
  // Initialisation is the first entry, and by the time it ends the exchange has filled the
  // controls.
  EXPECT_EQ(probe.log.front(), "init");
  EXPECT_EQ(wnd::GetWindowString(probe.GetDlgItem(IDC_PROBE_EDIT)), "initial");
  EXPECT_EQ(IsDlgButtonChecked(probe.hwnd(), IDC_PROBE_CHECK), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(probe.edit.hwnd(), probe.GetDlgItem(IDC_PROBE_EDIT));
  DestroyWindow(probe.hwnd());
}

TEST(DataExchange, ControlsAndMembersTradeBothWays) {
  Probe probe;
  ASSERT_TRUE(probe.Create(nullptr));
  SetDlgItemTextA(probe.hwnd(), IDC_PROBE_EDIT, "typed");
  CheckDlgButton(probe.hwnd(), IDC_PROBE_CHECK, BST_UNCHECKED);
  // true reads the controls into the members; false, below, writes the members into the controls.
  probe.UpdateData(true);
  EXPECT_EQ(probe.text, "typed");
  EXPECT_EQ(probe.checked, 0);

  probe.text = "from the member";
  probe.checked = 1;
  probe.UpdateData(false);
  EXPECT_EQ(wnd::GetWindowString(probe.GetDlgItem(IDC_PROBE_EDIT)), "from the member");
  EXPECT_EQ(IsDlgButtonChecked(probe.hwnd(), IDC_PROBE_CHECK), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(wnd::Window::FromHandle(probe.GetDlgItem(IDC_PROBE_EDIT)), &probe.edit);  // bound once
  DestroyWindow(probe.hwnd());
}

class LoggingPage : public wnd::Page {
 public:
  // The name prefixes each log entry so that the tests can tell which page acted.
  LoggingPage(UINT templateId, Log& log, std::string name) : Page(templateId), log_(log), name_(std::move(name)) {}

 protected:
  const wnd::MessageMap* GetMessageMap() const override {
    // A static map built once per class and chained to Page's, so unmatched messages fall through
    // to the base.
    static const wnd::MessageMap map(Page::GetMessageMap(), {wnd::OnCommand<&LoggingPage::OnButton>(IDC_PAGE_BUTTON)});
    return &map;
  }
  BOOL OnInitDialog() override {
    log_.push_back(name_ + " init");
    // Logs first and then returns the base's result, so Page's initialisation still runs.
    return Page::OnInitDialog();
  }
  void OnButton() { log_.push_back(name_ + " button"); }

 protected:
  Log& log_;

 private:
  std::string name_;
};

// The page that owns a menu command, as the Albums page owns "Stop".
class MenuOwningPage : public LoggingPage {
 public:
  using LoggingPage::LoggingPage;

 protected:
  const wnd::MessageMap* GetMessageMap() const override {
    static const wnd::MessageMap map(LoggingPage::GetMessageMap(),
                                     {wnd::OnMenuCommand<&MenuOwningPage::OnFirst>(ID_PROBE_FIRST)});
    return &map;
  }
  // Logs fixed text rather than the page name, so the tests count this handler's calls directly.
  void OnFirst() { log_.push_back("first to one"); }
};

class LoggingSheet : public wnd::Sheet {
 public:
  // The caption is "Sheet", and startPage is the index GetActiveIndex reports after Create.
  LoggingSheet(Log& log, int startPage) : Sheet("Sheet", nullptr, startPage), log_(log) {}

 protected:
  const wnd::MessageMap* GetMessageMap() const override {
    static const wnd::MessageMap map(Sheet::GetMessageMap(), {wnd::OnMessage<&LoggingSheet::OnCreate>(WM_CREATE)});
    return &map;
  }
  BOOL OnInitDialog() override {
    // The base call runs first, so the tab control already holds its tabs when they are counted.
    const BOOL result = Sheet::OnInitDialog();
    log_.push_back("sheet init with " + std::to_string(TabCtrl_GetItemCount(GetTabControl())) + " tabs");
    return result;
  }

 private:
  // A WM_CREATE entry shows that the sheet is bound from its first messages; Default passes the
  // message on.
  LRESULT OnCreate(WPARAM, LPARAM) {
    log_.push_back("sheet created");
    return Default();
  }
  Log& log_;
};

struct ThreePages {
  Log log;
  MenuOwningPage one{IDD_PAGE_ONE, log, "one"};
  LoggingPage two{IDD_PAGE_TWO, log, "two"};
  LoggingPage three{IDD_PAGE_THREE, log, "three"};
  // Start page 1 is the second page counted, "two".
  LoggingSheet sheet{log, 1};
  ThreePages() {
    sheet.AddPage(&one);
    // The null page is skipped, so the sheet holds three pages and indices 0, 1 and 2 are one, two
    // and three.
    sheet.AddPage(nullptr);
    sheet.AddPage(&two);
    sheet.AddPage(&three);
  }
};

TEST(Sheet, PagesAppearInOrderUnderTheirTemplatesCaptions) {
  ThreePages pages;
  // Counted before Create, without the null page.
  EXPECT_EQ(pages.sheet.GetPageCount(), 3);
  ASSERT_TRUE(pages.sheet.Create());
  const HWND tabs = pages.sheet.GetTabControl();
  ASSERT_EQ(TabCtrl_GetItemCount(tabs), 3);
  // Each tab's title is the caption of its page's template.
  EXPECT_EQ(TabText(tabs, 0), "One");
  EXPECT_EQ(TabText(tabs, 1), "Two");
  EXPECT_EQ(TabText(tabs, 2), "Three");
  EXPECT_EQ(pages.sheet.GetText(), "Sheet");
  EXPECT_TRUE(IsWindowVisible(pages.sheet.hwnd()));
  // Bound from its first message; initialised after the system made the tabs.
  const Log expected = {"sheet created", "two init", "sheet init with 3 tabs"};
  EXPECT_EQ(pages.log, expected);
  DestroyWindow(pages.sheet.hwnd());
}

TEST(Sheet, PagesAreMadeWhenFirstActivated) {
  ThreePages pages;
  ASSERT_TRUE(pages.sheet.Create());
  EXPECT_EQ(pages.sheet.GetActiveIndex(), 1);
  // Page one was never activated, so it has no window yet; two, the start page, has one.
  EXPECT_EQ(pages.one.hwnd(), nullptr);
  EXPECT_NE(pages.two.hwnd(), nullptr);
  EXPECT_TRUE(pages.sheet.SetActivePage(2));
  EXPECT_EQ(pages.sheet.GetActiveIndex(), 2);
  EXPECT_NE(pages.three.hwnd(), nullptr);
  EXPECT_EQ(pages.log.back(), "three init");
  EXPECT_EQ(pages.sheet.GetPage(2), &pages.three);
  EXPECT_EQ(pages.sheet.GetPage(3), nullptr);
  DestroyWindow(pages.sheet.hwnd());
  // Destroying the sheet also clears the handles of the pages it created.
  EXPECT_EQ(pages.two.hwnd(), nullptr);
  EXPECT_EQ(pages.three.hwnd(), nullptr);
}

TEST(Sheet, AModelessSheetHasNoDialogButtonsAndIgnoresTheirCommands) {
  ThreePages pages;
  ASSERT_TRUE(pages.sheet.Create());
  // Each of these ids must be either absent or hidden.
  for (const int id : {IDOK, IDCANCEL, 0x3021, IDHELP}) {
    const HWND button = pages.sheet.GetDlgItem(id);
    EXPECT_TRUE(!button || !IsWindowVisible(button)) << id;
  }
  RECT sheet;
  RECT tabs;
  GetWindowRect(pages.sheet.hwnd(), &sheet);
  GetWindowRect(pages.sheet.GetTabControl(), &tabs);
  // Less than 40 pixels below the tab control shows that the button row was removed, not just
  // hidden.
  EXPECT_LT(sheet.bottom - tabs.bottom, 40);  // no room left for buttons
  // Neither command ends the sheet: it still reports a current page afterwards.
  pages.sheet.SendMessage(WM_COMMAND, IDCANCEL);
  pages.sheet.SendMessage(WM_COMMAND, IDOK);
  EXPECT_NE(pages.sheet.SendMessage(PSM_GETCURRENTPAGEHWND), 0);
  DestroyWindow(pages.sheet.hwnd());
}

TEST(Sheet, ClosingDestroysIt) {
  ThreePages pages;
  ASSERT_TRUE(pages.sheet.Create());
  const HWND hwnd = pages.sheet.hwnd();
  // Unlike Probe, which only logs WM_CLOSE, the sheet is destroyed and its handle cleared.
  pages.sheet.SendMessage(WM_CLOSE);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(pages.sheet.hwnd(), nullptr);
}

// Ids are reused between pages and menus: a menu or key command goes to the page that owns
// it whichever page is shown, and a button's command only to the page that holds it.
TEST(Sheet, MenuCommandsReachTheirPageAndButtonsOnlyTheirOwn) {
  ThreePages pages;
  ASSERT_TRUE(pages.sheet.Create());
  ASSERT_TRUE(pages.sheet.SetActivePage(0));
  // Activating page one first creates its window, so the menu command must reach a page that
  // exists but is not shown.
  ASSERT_TRUE(pages.sheet.SetActivePage(2));  // "three" is shown, "one" exists
  const auto count = [&](const std::string& entry) { return std::count(pages.log.begin(), pages.log.end(), entry); };

  pages.sheet.SendMessage(WM_COMMAND, MAKEWPARAM(ID_PROBE_FIRST, 0));  // a menu item
  // A high word of 1 marks an accelerator; both sources reach page one.
  pages.sheet.SendMessage(WM_COMMAND, MAKEWPARAM(ID_PROBE_FIRST, 1));  // an accelerator
  EXPECT_EQ(count("first to one"), 2);

  // A menu item with a button's id is no click on the shown page's button.
  pages.sheet.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAGE_BUTTON, 0));
  // Reports whether a page's menu entry took the id; a button id has only control entries, so it
  // is refused.
  EXPECT_TRUE(pages.sheet.RouteMenuCommand(ID_PROBE_FIRST, 0));
  EXPECT_FALSE(pages.sheet.RouteMenuCommand(IDC_PAGE_BUTTON, 0));
  for (const char* page : {"one", "two", "three"}) EXPECT_EQ(count(std::string(page) + " button"), 0) << page;

  // A real click on page two's hidden button reaches page two alone, even though page three is
  // shown.
  SendMessageA(GetDlgItem(pages.two.hwnd(), IDC_PAGE_BUTTON), BM_CLICK, 0, 0);
  EXPECT_EQ(count("two button"), 1);
  EXPECT_EQ(count("three button"), 0);
  // Three: two from the sent commands and one from the direct RouteMenuCommand call.
  EXPECT_EQ(count("first to one"), 3);
  DestroyWindow(pages.sheet.hwnd());
}

}  // namespace
