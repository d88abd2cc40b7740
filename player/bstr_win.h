#pragma once
// An owned BSTR, and the conversions between it and the program's ANSI texts.
#include <windows.h>

#include <oleauto.h>

#include <string>

class CBstr {
 public:
  CBstr() = default;
  explicit CBstr(const std::string& ansi);
  ~CBstr() { SysFreeString(m_bstr); }
  CBstr(const CBstr&) = delete;
  CBstr& operator=(const CBstr&) = delete;

  BSTR get() const { return m_bstr; }
  // For an out parameter; frees what was held.
  BSTR* operator&();
  std::string Ansi() const;

 private:
  BSTR m_bstr = nullptr;
};

// A new BSTR with the text, for an out parameter that the caller frees.
BSTR AllocBstr(const std::string& ansi);
