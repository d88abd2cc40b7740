#include "player/atl_host_win.h"

namespace {

struct Candidate {
  const char* library;
  const char* className;
};

// Newest first.
constexpr Candidate kCandidates[] = {
    {"atl110.dll", "AtlAxWin110"}, {"atl100.dll", "AtlAxWin100"}, {"atl90.dll", "AtlAxWin90"},
    {"atl80.dll", "AtlAxWin80"},   {"atl71.dll", "AtlAxWin71"},   {"atl.dll", "AtlAxWin"},
};

// The platform hands out every export as one generic function type.
template <class Function>
Function Export(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

AtlHosting Resolve() {
  for (const Candidate& candidate : kCandidates) {
    // Only the system folder: a library of that name beside the program is never taken.
    HMODULE library = LoadLibraryExA(candidate.library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!library) continue;
    auto init = Export<BOOL(WINAPI*)()>(library, "AtlAxWinInit");
    auto getHost = Export<decltype(AtlHosting::getHost)>(library, "AtlAxGetHost");
    WNDCLASSEXA info{};
    info.cbSize = sizeof info;
    if (init && getHost && init() && GetClassInfoExA(nullptr, candidate.className, &info))
      return {candidate.className, getHost};
    FreeLibrary(library);
  }
  return {};
}

}  // namespace

const AtlHosting* GetAtlHosting() {
  static const AtlHosting hosting = Resolve();
  return hosting.getHost ? &hosting : nullptr;
}
