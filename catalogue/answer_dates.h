#pragma once
// Release dates as the catalogue's answers printed them: "26 September, 1969" for the US and
// UK stores, "26. September 1969" for the German one; a partial date ("1969-09", "1969") loses
// its missing parts. The program reads the year as the text's last four characters. Header
// only: the stand-in catalogue server and the gateway, which write answers, share it.
#include <cstdlib>
#include <string>

inline std::string CatalogueDateText(const std::string& isoDate, const std::string& locale) {
  static const char* const kEnglish[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
  static const char* const kGerman[] = {"Januar", "Februar", "M\xC3\xA4rz", "April",   "Mai",      "Juni",
                                        "Juli",   "August",  "September",   "Oktober", "November", "Dezember"};
  const std::string year = isoDate.substr(0, 4);
  const int month = isoDate.size() >= 7 ? std::atoi(isoDate.c_str() + 5) : 0;
  const int day = isoDate.size() >= 10 ? std::atoi(isoDate.c_str() + 8) : 0;
  if (month < 1 || month > 12) return year;
  const bool german = locale == "de";
  const std::string monthYear = std::string((german ? kGerman : kEnglish)[month - 1]) + (german ? " " : ", ") + year;
  if (day < 1 || day > 31) return monthYear;
  return std::to_string(day) + (german ? ". " : " ") + monthYear;
}
