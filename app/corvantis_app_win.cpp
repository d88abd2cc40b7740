/*
 * Runs the program's start and end. InitInstance holds a named mutex to refuse a second copy,
 * initialises OLE and the common controls, and registers the class object. It then serves COM
 * clients with no window, carries out a registration switch and exits, or builds the pages and the
 * main window. Pages are created with non-throwing new and linked only where they exist. The
 * destructor removes the window before its pages.
 */
#include "app/corvantis_app_win.h"

#include <commctrl.h>
#include <ole2.h>

#include <new>

#include "app/about_tab_win.h"
#include "albums/albums_tab_win.h"
#include "app/all_tabs_win.h"
#include "app/command_line.h"
#include "app/mini_win.h"
#include "covers/cover_tab_win.h"
#include "covers/embedded_cover.h"
#include "tags/id3_tab_win.h"
#include "prefs/pref_tab_win.h"
#include "covers/reviews_tab_win.h"
#include "app/site_win.h"
#include "prefs/site_settings.h"
#include "catalogue/naming.h"
#include "res/resource.h"

// Fails the build if the menus' exit identifier differs from the platform's.
static_assert(ID_APP_EXIT == wnd::kAppExitCommand, "menus carry the platform's exit command");

namespace {

constexpr char kSettingsRoot[] = "Holmvik";
constexpr char kReadyCaption[] = "Corvantis - Ready";

}  // namespace

CCorvantisApp::OleSession::~OleSession() {
  if (active) OleUninitialize();
}

CCorvantisApp::CCorvantisApp() : m_strHelpFile(wnd::ModulePath()) {
  SetTitle(wnd::LoadResourceString(IDS_APP_TITLE));
  const size_t dot = m_strHelpFile.find_last_of('.');
  const size_t folder = m_strHelpFile.find_last_of('\\');
  // Only a dot after the last backslash is an extension: "C:\Apps\p.exe" gives "C:\Apps\p.chm",
  // and "C:\a.b\p" gives "C:\a.b\p.chm".
  if (dot != std::string::npos && (folder == std::string::npos || dot > folder)) m_strHelpFile.resize(dot);
  m_strHelpFile += ".chm";
}

// The pages go after the window that shows them, in this order.
CCorvantisApp::~CCorvantisApp() {
  // Left to themselves, the members would go in reverse declaration order, the pages before the
  // sheet.
  m_pSheet.reset();
  m_pAlbums.reset();
  m_pCover.reset();
  m_pReviews.reset();
  m_pMini.reset();
  m_pId3.reset();
  m_pPrefs.reset();
  m_pAbout.reset();
}

bool CCorvantisApp::InitInstance() {
  // The mutex stays owned for the life of the process.
  const HANDLE mutex = CreateMutexA(nullptr, TRUE, wnd::ModuleBaseName().c_str());
  // Read at once, before any other call can overwrite the last error. The name is the program's
  // base name.
  const bool running = GetLastError() == ERROR_ALREADY_EXISTS;
  // The handle is kept in either case and closed by its owner.
  m_mutex.reset(mutex);
  if (running) {
    wnd::ShowMessage(kAlreadyRunning, MB_OK | MB_ICONINFORMATION);
    return false;
  }

  // active is set only on success, so OleUninitialize is only paired with a successful start.
  m_ole.active = SUCCEEDED(OleInitialize(nullptr));
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  const CommandLineInfo command = ParseCommandLine(arguments());
  // Registration comes before the mode is chosen, so a refusal ends every mode, the registration
  // switches included.
  if (!m_server.RegisterClassObjects()) return false;
  if (command.embedding || command.automation) {
    // This thread posts WM_QUIT to itself once the last object and lock are gone.
    ComServer::EndWhenUnused(GetCurrentThreadId());
    return true;
  }
  if (command.action != CommandLineInfo::Action::kRun) {
    if (!ComServer::UpdateRegistration(command.action == CommandLineInfo::Action::kRegister, command.scope)) {
      SetExitCode(1);
    }
    // false means no message loop is run. The exit code is 1 only when registration failed.
    return false;
  }

  SetRegistryKey(kSettingsRoot);
  // Searches, cover pictures and "Clear Cache" all use the cache beside the program.
  SetCacheFolder(ProgramFolder() + "\\cache");

  // A failed allocation leaves a null pointer, which is passed on as it is.
  m_pPrefs.reset(new (std::nothrow) CPrefTab());
  m_pUiThread.reset(new (std::nothrow) wnd::UiThread());
  m_pSheet.reset(new (std::nothrow) CAllTabs(kReadyCaption, m_pPrefs.get(), m_pUiThread.get(), nullptr, 0));
  m_pCover.reset(new (std::nothrow) CCoverTab(m_pPrefs.get(), m_pSheet.get()));
  m_pReviews.reset(new (std::nothrow) CReviewsTab());
  // ServerModule makes the page's module locks count as server users.
  m_pId3.reset(new (std::nothrow) CID3Tab(m_pPrefs.get(), ServerModule(), Site().WebsiteUrl()));
  m_pMini.reset(new (std::nothrow) CMini(m_pSheet.get(), m_pPrefs.get()));
  m_pAlbums.reset(new (std::nothrow) CAlbumsTab(m_pSheet.get(), {m_pCover.get(), m_pReviews.get(), m_pMini.get()},
                                                m_pPrefs.get(), m_pId3.get(), Site()));
  if (m_pId3) {
    m_pId3->SetAlbumsTab(m_pAlbums.get());
    m_pId3->SetFrontCoverSource(EmbeddedCoverOf);
  }
  if (m_pCover) m_pCover->SetSaveJournal(m_pId3.get());
  m_pAbout.reset(new (std::nothrow) CAboutTab(m_pPrefs.get()));
  // Tested only after every page was made; a null page is still passed to AddPage.
  if (!m_pSheet) return false;

  m_pSheet->AddPage(m_pAlbums.get());
  m_pSheet->AddPage(m_pCover.get());
  m_pSheet->AddPage(m_pReviews.get());
  m_pSheet->AddPage(m_pId3.get());
  m_pSheet->AddPage(m_pPrefs.get());
  m_pSheet->AddPage(m_pAbout.get());
  m_pSheet->SetActivePage(0);
  m_pSheet->SetAlbumsTab(m_pAlbums.get());
  m_pSheet->SetAlbumPages(m_pCover.get(), m_pReviews.get());
  m_pSheet->SetMiniWindow(m_pMini.get());

  SetMainWindow(m_pSheet.get());
  // Without its window the program would wait unseen and keep every later start out.
  if (!m_pSheet->Create()) return false;
  // Offered only once the window exists to show it.
  if (m_pId3) m_pId3->OfferUnfinishedUndo();
  return true;
}

int CCorvantisApp::ExitInstance() {
  // Revoked before the base clean-up, so no new object can be made while the program ends.
  m_server.RevokeClassObjects();
  return App::ExitInstance();
}
