#pragma once
// GDI+, the one imaging library of the program, behind one adapter: started before the first
// decode and shut down once the last holder of the session has gone.
#include <windows.h>

#include <memory>
#include <string>

namespace imaging {

class Session {
 public:
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The running session, started now if none runs; null when GDI+ does not start.
  static std::shared_ptr<Session> Acquire();
  // Whether a session runs (for tests of its lifetime).
  static bool Running();

  // Decodes a picture file (ANSI path) by its content, whatever its name, into a DIB
  // section the caller owns; transparent parts are laid on `background`. Null when the file
  // does not decode.
  HBITMAP DecodeFile(const std::string& path, COLORREF background) const;

 private:
  explicit Session(ULONG_PTR token) : token_(token) {}
  ULONG_PTR token_;
};

}  // namespace imaging
