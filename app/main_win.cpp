/*
 * Hands the arguments after the program's name to the application, runs it and returns its exit
 * code.
 */
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/corvantis_app_win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  CCorvantisApp app;
  app.SetArguments(std::vector<std::string>(__argv + 1, __argv + __argc));
  return app.Run();
}
