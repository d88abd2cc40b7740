#pragma once
// Reads the catalogue's "heavy" music answers into album records. Not an XML parser: it
// finds the element tags of an album record by plain forward substring search, in the
// fixed order the catalogue writes them, and takes each value up to the next '<'.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/album.h"

// Newest first: every page read puts its records at the head, last record first.
using CAlbumList = std::deque<std::unique_ptr<CAlbum>>;

class CAmazonXml {
 public:
  CAmazonXml() = default;
  virtual ~CAmazonXml() = default;
  CAmazonXml(const CAmazonXml&) = delete;
  CAmazonXml& operator=(const CAmazonXml&) = delete;

  // Starts a search: no albums, no total (-1), a fresh budget of non-XML pages.
  void Reset(const std::string& artistKey);
  void ClearAlbums() { m_listAlbums.clear(); }

  // False, changing nothing, when the file cannot be opened or read, is empty or is larger
  // than any real answer (answer_limits.h); true otherwise, whether or not anything was parsed.
  bool LoadAnswerFile(const std::string& path);
  // The same for an answer already in memory (UTF-8, as the server sends it).
  void LoadAnswer(std::string_view utf8);
  // Scans the text of the last answer, putting its records at the head of the list; records
  // and tracks beyond the bounds of answer_limits.h are dropped.
  void Parse();

  // From the last page read: its <TotalPages>; -1 when it named none; -2 when it was not
  // XML and was answered from the retry budget instead of being parsed.
  int GetTotalPages() const { return m_nTotalPages; }
  // Null when there is no album.
  const CAlbumList* GetAlbumList() const { return m_listAlbums.empty() ? nullptr : &m_listAlbums; }
  std::string GetArtistKey() const { return m_strArtistKey; }
  // Whether the last answer loaded began as XML does (a server error page does not).
  bool LastAnswerWasXml() const { return m_bXml; }

 private:
  CAlbumList m_listAlbums;
  int32_t m_nTotalPages = -1;
  // How many more non-XML pages (server error pages) are answered with -2 unparsed.
  int32_t m_nRetries = 3;
  std::string m_strText;
  std::string m_strArtistKey;
  bool m_bXml = false;
};
