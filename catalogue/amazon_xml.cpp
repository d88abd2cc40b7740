#include "catalogue/amazon_xml.h"

#include <algorithm>
#include <array>
#include <climits>
#include <exception>

#include "base/files.h"
#include "base/text.h"
#include "catalogue/answer_limits.h"

namespace {

constexpr size_t kNone = std::string::npos;

enum Tag { kTotalPages, kDetails, kDetailsEnd, kAsin, kProductName, kArtist, kReleaseDate, kImageUrlMedium,
           kImageUrlLarge, kOurPrice, kUsedPrice, kTrack, kBrowseName, kAvgCustomerRating, kRating, kSummary,
           kComment, kTagCount };

constexpr std::array<std::string_view, kTagCount> kTagText = {
    "<TotalPages>", "<Details url=\"", "</Details>", "<Asin>", "<ProductName>", "<Artist>", "<ReleaseDate>",
    "<ImageUrlMedium>", "<ImageUrlLarge>", "<OurPrice>", "<UsedPrice>", "<Track>", "<BrowseName>",
    "<AvgCustomerRating>", "<Rating>", "<Summary>", "<Comment>"};

// ASCII bytes are the same in UTF-8 and in the code page, and a UTF-8 sequence is made of
// bytes above 127 only: converting just those runs gives the same text, more than twice as fast
// on answers that are nearly all ASCII.
std::string AnsiFromUtf8Answer(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
  for (size_t i = 0; i < utf8.size();) {
    size_t j = i;
    while (j < utf8.size() && isAscii(utf8[j])) ++j;
    out.append(utf8, i, j - i);
    for (i = j; i < utf8.size() && !isAscii(utf8[i]);) ++i;
    if (i > j) out += text::AnsiFromUtf8(utf8.substr(j, i - j));
  }
  return out;
}

// One pass into a new string: replacing in place would move the rest of the page once for
// every entity, and review texts hold hundreds of them.
std::string ReplaceAll(const std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t done = 0;
  for (size_t at = text.find(from); at != kNone; at = text.find(from, done)) {
    out.append(text, done, at - done).append(to);
    done = at + from.size();
  }
  return out.append(text, done, kNone);
}

// As the C library's atoi, but saturating instead of overflowing.
int32_t LeadingInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

// The forward scan over one answer. The position only ever moves forward, and each tag
// kind remembers where it was last found, so a page costs one pass per tag kind even
// when a tag is missing from most records.
class AnswerScan {
 public:
  explicit AnswerScan(const std::string& text) : text_(text) {}

  size_t Find(Tag tag, size_t from) {
    Memo& m = memo_[tag];
    if (m.from == kNone || from < m.from || (m.found != kNone && m.found < from)) {
      m.found = text_.find(kTagText[tag], from);
      m.from = from;
    }
    return m.found;
  }

  // The value after the tag that starts at `at`, up to the next `stop` or the end.
  std::string ValueAt(Tag tag, size_t at, char stop = '<') const {
    const size_t begin = at + kTagText[tag].size();
    const size_t close = text_.find(stop, begin);
    return text_.substr(begin, close == kNone ? kNone : close - begin);
  }

  // Reads the next such tag from p, wherever it is, and moves p past it. A tag that is
  // not in the rest of the text reads as "" and leaves p where it is.
  std::string Next(Tag tag, size_t& p) {
    const size_t at = Find(tag, p);
    if (at == kNone) return {};
    p = at + kTagText[tag].size();
    return ValueAt(tag, at);
  }

  // Reads the next such tag from p only when it starts before `end` (the record's end).
  bool NextBefore(Tag tag, size_t end, size_t& p, std::string& value) {
    const size_t at = Find(tag, p);
    if (at == kNone || at >= end) return false;
    p = at + kTagText[tag].size();
    value = ValueAt(tag, at);
    return true;
  }

 private:
  struct Memo {
    size_t from = kNone;
    size_t found = kNone;
  };
  const std::string& text_;
  std::array<Memo, kTagCount> memo_{};
};

// Everything after the artist, bounded by the record's "</Details>".
void ReadOptionalElements(AnswerScan& scan, size_t end, size_t& p, CAlbum& album) {
  std::string value;
  if (scan.NextBefore(kReleaseDate, end, p, value)) album.SetReleaseDate(value);
  if (scan.NextBefore(kImageUrlMedium, end, p, value)) album.SetImageUrlMedium(value);
  if (scan.NextBefore(kImageUrlLarge, end, p, value)) album.SetImageUrlLarge(value);
  if (scan.NextBefore(kOurPrice, end, p, value)) album.SetOurPrice(value);
  if (scan.NextBefore(kUsedPrice, end, p, value)) album.SetUsedPrice(value);
  while (scan.NextBefore(kTrack, end, p, value)) {
    if (album.GetTrackCount() < answer_limits::kMaxTracksPerAlbum) album.AddTrack(value);
  }
  for (int i = 0; i < 2; ++i) {
    if (scan.NextBefore(kBrowseName, end, p, value)) album.AddGenre(value);
  }
  if (scan.NextBefore(kAvgCustomerRating, end, p, value)) album.SetRating(value);
  // The three review lists stay parallel: a missing summary or comment reads as "".
  while (scan.NextBefore(kRating, end, p, value)) {
    album.AddReviewRating(value);
    album.AddReviewSummary(scan.Next(kSummary, p));
    album.AddReviewComment(scan.Next(kComment, p));
  }
}

}  // namespace

void CAmazonXml::Reset(const std::string& artistKey) {
  m_nTotalPages = -1;
  m_strArtistKey = artistKey;
  m_nRetries = 3;
  ClearAlbums();
}

bool CAmazonXml::LoadAnswerFile(const std::string& path) {
  std::string bytes;
  try {
    if (!files::ReadWholeFile(path, bytes, answer_limits::kMaxAnswerBytes) || bytes.empty()) return false;
  } catch (const std::exception&) {
    // The stream reports a read error (the path is a folder, a disk fault) by throwing.
    return false;
  }
  LoadAnswer(bytes);
  return true;
}

void CAmazonXml::LoadAnswer(std::string_view utf8) {
  // Some servers put a byte-order mark before the declaration; it is no character of the text.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (utf8.substr(0, kByteOrderMark.size()) == kByteOrderMark) utf8.remove_prefix(kByteOrderMark.size());
  m_strText = ReplaceAll(ReplaceAll(ReplaceAll(AnsiFromUtf8Answer(utf8), "&lt;P>", "\r\n\r\n"), "&lt;BR>", "\r\n"),
                         "&amp;", "&");
  // An XML answer starts with its declaration, "<?xml"; anything else is a server error page.
  m_bXml = m_strText.size() >= 2 && m_strText[1] == '?';
  if (!m_bXml && m_nRetries > 0) {
    m_nTotalPages = -2;
    --m_nRetries;
    return;
  }
  Parse();
}

void CAmazonXml::Parse() {
  AnswerScan scan(m_strText);
  size_t p = 0;
  const size_t total = scan.Find(kTotalPages, 0);
  if (total == kNone) {
    m_nTotalPages = -1;
  } else {
    p = total + kTagText[kTotalPages].size();
    // No count of pages is below zero, and -1 and -2 are this reader's own signals: an answer
    // claiming -2 would be taken for an error page and fetched again, its albums listed twice.
    m_nTotalPages = std::max(0, LeadingInt(std::string_view(m_strText).substr(p)));
  }
  int records = 0;
  for (size_t at = scan.Find(kDetails, p); at != kNone && at > 1; at = scan.Find(kDetails, p)) {
    if (++records > answer_limits::kMaxRecordsPerPage) break;
    const size_t s = at + kTagText[kDetails].size();
    const size_t end = scan.Find(kDetailsEnd, s);
    auto album = std::make_unique<CAlbum>();
    album->SetArtistKey(m_strArtistKey);
    album->SetDetailsUrl(scan.ValueAt(kDetails, at, '"'));
    p = s;
    // Required: taken from a later record when this one lacks them.
    album->SetAsin(scan.Next(kAsin, p));
    album->SetProductName(scan.Next(kProductName, p));
    album->SetArtist(scan.Next(kArtist, p));
    if (end != kNone) ReadOptionalElements(scan, end, p, *album);
    m_listAlbums.push_front(std::move(album));
  }
}
