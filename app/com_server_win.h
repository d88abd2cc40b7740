#pragma once
// The COM class the program serves as a local server: anAtl, an object without methods
// (interface IanAtl), made by a class object that the running program registers.
#include <windows.h>

#include <string>

#include "app/command_line.h"
#include "player/wmp_remote_host_win.h"

class ComServer {
 public:
  ComServer() = default;
  ComServer(const ComServer&) = delete;
  ComServer& operator=(const ComServer&) = delete;
  ~ComServer() { RevokeClassObjects(); }

  // For local-server use, multiple use. False when COM refuses.
  bool RegisterClassObjects();
  void RevokeClassObjects();
  // A process started only for COM clients ends (WM_QUIT to that thread) once the last
  // object and the last server lock are released.
  static void EndWhenUnused(DWORD threadId);

  // Writes (install) or removes the AppID, the class with its ProgIDs and the type library,
  // in the machine's classes or the user's (HKEY_CURRENT_USER\Software\Classes).
  static bool UpdateRegistration(bool install, RegistrationScope scope);

 private:
  DWORD cookie_ = 0;
};

// The program's component module: each object that locks it counts as a user of the server,
// like a live COM object or a server lock.
CComponentModule& ServerModule();

// LocalServer32 names the program by its full path, quoted when it holds a space so that
// the system cannot start a different program from a prefix of it.
std::string ServerCommand(const std::string& modulePath);
