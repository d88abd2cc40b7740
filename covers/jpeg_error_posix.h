#pragma once
// libjpeg ends the process on an error unless its error handler jumps back out of the library:
// the one way out that its C frames allow. The caller sets the jump with setjmp(back) after
// UseErrorJump and keeps only plain data in that frame across it.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

struct JpegErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf back;
};

inline void JpegJumpBack(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrorJump*>(info->err)->back, 1); }
inline void JpegQuiet(j_common_ptr) {}

// The error manager for a compress or decompress struct: errors jump back, warnings are quiet.
inline jpeg_error_mgr* UseErrorJump(JpegErrorJump& error) {
  jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegJumpBack;
  error.manager.output_message = JpegQuiet;
  return &error.manager;
}
