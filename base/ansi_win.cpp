// Windows build: the system's ANSI code page. No best-fit mapping: a character the code page
// lacks becomes '?', never a look-alike ("\u0100" is not "A").
#include <windows.h>

#include "base/text.h"

namespace text {

std::string AnsiFromWide(std::u16string_view wide) {
  if (wide.empty()) return {};
  const auto* src = reinterpret_cast<const wchar_t*>(wide.data());
  const int n = static_cast<int>(wide.size());
  const int len = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, src, n, nullptr, 0, "?", nullptr);
  std::string out(static_cast<size_t>(len), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, src, n, out.data(), len, "?", nullptr);
  return out;
}

std::u16string WideFromAnsi(std::string_view ansi) {
  if (ansi.empty()) return {};
  const int n = static_cast<int>(ansi.size());
  const int len = MultiByteToWideChar(CP_ACP, 0, ansi.data(), n, nullptr, 0);
  std::u16string out(static_cast<size_t>(len), u'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), n, reinterpret_cast<wchar_t*>(out.data()), len);
  return out;
}

}  // namespace text
