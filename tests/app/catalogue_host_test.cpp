// Messages of the downloaders: through the application's message box, and never inside the
// search step that raised them, where completions running in the box's modal loop would find
// the search half-changed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/catalogue_host_win.h"
#include "prefs/preferences.h"
#include "prefs/site_settings.h"
#include "tests/catalogue/quiet_search_view.h"
#include "tests/support/test_support.h"
#include "wnd/app.h"

namespace {

class RecordingApp : public wnd::App {
 public:
  std::vector<std::string> messages;
  int DoMessageBox(const std::string& text, UINT) override {
    messages.push_back(text);
    return IDOK;
  }
};

void DispatchWaiting() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

TEST(CatalogueHost, AMessageRaisedOnTheWindowThreadIsShownAfterTheStepThroughTheApplication) {
  testing_support::TempDir folder;
  RecordingApp app;
  wnd::UiThread ui;
  QuietSearchView view;
  const CPreferences prefs;
  const CSiteSettings site;
  CCatalogueHost host(view, prefs, site, ui);

  EXPECT_FALSE(host.ServerLoader().AddRequest("ftp://127.0.0.1/version", folder.File("version")));
  EXPECT_TRUE(app.messages.empty()) << "shown inside the step that queued the address";
  DispatchWaiting();
  EXPECT_EQ(app.messages, std::vector<std::string>{"Parse URL Sucked\n"});
}

}  // namespace
