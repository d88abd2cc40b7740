#pragma once
// The program's texts are single-byte strings in the ANSI code page. Everything that
// arrives in another encoding (UTF-8 catalogue answers, UTF-16 strings) is converted
// here, and only here.
#include <string>
#include <string_view>

namespace text {

// Characters the code page lacks become '?'.
std::string AnsiFromWide(std::u16string_view wide);
std::u16string WideFromAnsi(std::string_view ansi);

// Malformed UTF-8 sequences count as one unknown character each.
std::u16string WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::u16string_view wide);

inline std::string AnsiFromUtf8(std::string_view utf8) { return AnsiFromWide(WideFromUtf8(utf8)); }
inline std::string Utf8FromAnsi(std::string_view ansi) { return Utf8FromWide(WideFromAnsi(ansi)); }

}  // namespace text
