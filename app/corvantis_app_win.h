#pragma once
// The application object: refuses a second instance, answers the COM registration
// switches, builds the preference record, the main window and its pages, and owns them
// for the whole run.
#include <memory>
#include <string>

#include "app/com_server_win.h"
#include "wnd/app.h"
#include "wnd/handles.h"
#include "wnd/ui_thread.h"

class CAboutTab;
class CAlbumsTab;
class CAllTabs;
class CCoverTab;
class CID3Tab;
class CMini;
class CPrefTab;
class CReviewsTab;

inline constexpr char kAlreadyRunning[] =
    "Corvantis is already running on this computer.\nTry to open it from the system tray.";

class CCorvantisApp : public wnd::App {
 public:
  CCorvantisApp();
  ~CCorvantisApp() override;

  bool InitInstance() override;
  int ExitInstance() override;

  // F1 opens this HTML help file: the program's path with the extension .chm.
  const std::string& helpFile() const { return m_strHelpFile; }

 private:
  // OLE stays initialised until everything below is gone.
  struct OleSession {
    bool active = false;
    ~OleSession();
  };

  OleSession m_ole;
  wnd::Owned<HANDLE, &CloseHandle> m_mutex;
  ComServer m_server;
  std::string m_strHelpFile;
  // Download completions reach the window thread through it; it outlives the windows.
  std::unique_ptr<wnd::UiThread> m_pUiThread;
  std::unique_ptr<CAllTabs> m_pSheet;
  std::unique_ptr<CAlbumsTab> m_pAlbums;
  std::unique_ptr<CCoverTab> m_pCover;
  std::unique_ptr<CReviewsTab> m_pReviews;
  std::unique_ptr<CMini> m_pMini;
  std::unique_ptr<CID3Tab> m_pId3;
  std::unique_ptr<CPrefTab> m_pPrefs;
  std::unique_ptr<CAboutTab> m_pAbout;
};
