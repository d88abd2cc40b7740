/*
 * Converts between the program's ANSI strings and BSTRs through a UTF-16 string from the text
 * helpers. CBstr owns one BSTR and frees it on destruction and before each reuse as an out
 * parameter.
 */
#include "player/bstr_win.h"

#include "base/text.h"

BSTR AllocBstr(const std::string& ansi) {
  const std::u16string wide = text::WideFromAnsi(ansi);
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()), static_cast<UINT>(wide.size()));
}

CBstr::CBstr(const std::string& ansi) : m_bstr(AllocBstr(ansi)) {}

BSTR* CBstr::operator&() {
  SysFreeString(m_bstr);
  m_bstr = nullptr;
  return &m_bstr;
}

std::string CBstr::Ansi() const {
  // SysStringLen of a null BSTR is 0, so an empty CBstr gives an empty string.
  return text::AnsiFromWide(std::u16string_view(reinterpret_cast<const char16_t*>(m_bstr), SysStringLen(m_bstr)));
}
