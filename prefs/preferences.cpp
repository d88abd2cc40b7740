#include "prefs/preferences.h"

#include "base/files.h"
#include "base/text.h"

namespace {

class Writer {
 public:
  void Put(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  }
  void Put(const std::string& s) {
    Length(s.size());
    out_ += s;
  }
  std::string Take() { return std::move(out_); }

 private:
  void Byte(uint32_t b) { out_.push_back(static_cast<char>(b)); }
  void Word(uint32_t w) { Byte(w & 0xFF), Byte(w >> 8); }
  // 1 byte below 0xFF; 0xFF + 16 bits below 0xFFFE; 0xFF 0xFFFF + 32 bits beyond.
  void Length(size_t n) {
    if (n < 0xFF) return Byte(static_cast<uint32_t>(n));
    Byte(0xFF);
    if (n < 0xFFFE) return Word(static_cast<uint32_t>(n));
    Word(0xFFFF);
    Put(static_cast<int32_t>(n));
  }
  std::string out_;
};

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}

  bool Get(int32_t& v) {
    uint32_t u;
    if (!Bytes(4, u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }

  // Single-byte or wide (0xFF 0xFFFE, then a length and UTF-16LE) form. A length beyond
  // the end of the file is a cut file: nothing is allocated for it.
  bool Get(std::string& s) {
    bool wide = false;
    uint64_t n;
    if (!Length(n, &wide)) return false;
    const uint64_t size = wide ? n * 2 : n;
    if (size > in_.size() - pos_) return false;
    const std::string_view body = in_.substr(pos_, static_cast<size_t>(size));
    pos_ += static_cast<size_t>(size);
    if (!wide) {
      s.assign(body);
      return true;
    }
    std::u16string w(static_cast<size_t>(n), u'\0');
    for (size_t i = 0; i < w.size(); ++i) {
      w[i] = static_cast<char16_t>(static_cast<unsigned char>(body[2 * i]) | (static_cast<unsigned char>(body[2 * i + 1]) << 8));
    }
    s = text::AnsiFromWide(w);
    return true;
  }

 private:
  bool Bytes(int count, uint32_t& v) {
    if (in_.size() - pos_ < static_cast<size_t>(count)) return false;
    v = 0;
    for (int i = 0; i < count; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in_[pos_++])) << (8 * i);
    return true;
  }
  // With wide == nullptr the wide marker is not allowed (the length after the marker).
  bool Length(uint64_t& n, bool* wide) {
    uint32_t v;
    if (!Bytes(1, v)) return false;
    if (v < 0xFF) return n = v, true;
    if (!Bytes(2, v)) return false;
    if (v == 0xFFFE && wide && !*wide) {
      *wide = true;
      return Length(n, nullptr);
    }
    if (v < 0xFFFE) return n = v, true;
    if (v != 0xFFFF || !Bytes(4, v)) return false;
    n = v;
    return true;
  }

  std::string_view in_;
  size_t pos_ = 0;
};

// The first layout had twenty fields. Each field added since is appended: an older program
// ignores the bytes after its last field and so keeps its settings, and a file written before
// a field existed ends before it.
constexpr int kFirstLayoutFields = 20;

// The fields in file order, each as a pointer to its member.
template <class Visit>
void ForEachField(Visit&& visit) {
  visit(&CPreferences::m_bAutoScan);
  visit(&CPreferences::m_bAutoSearch);
  visit(&CPreferences::m_strCopyright);
  visit(&CPreferences::m_strCoverFolder);
  visit(&CPreferences::m_strP2PClient);
  visit(&CPreferences::m_strEncoder);
  visit(&CPreferences::m_strFileNameFormat);
  visit(&CPreferences::m_bOnlySearchedArtist);
  visit(&CPreferences::m_nServer);
  visit(&CPreferences::m_bV1Only);
  visit(&CPreferences::m_bRemoveDuplicates);
  visit(&CPreferences::m_bModifyExisting);
  visit(&CPreferences::m_bTrayOnClose);
  visit(&CPreferences::m_nExtraHeight);
  visit(&CPreferences::m_bTrackXofY);
  visit(&CPreferences::m_nMainTop);
  visit(&CPreferences::m_nMainLeft);
  visit(&CPreferences::m_bMiniMode);
  visit(&CPreferences::m_nMiniTop);
  visit(&CPreferences::m_nMiniLeft);
  visit(&CPreferences::m_bEmbedCover);
}

}  // namespace

void CPreferences::SetDefaults() {
  m_bAutoScan = 0;
  m_bAutoSearch = 1;
  m_strCopyright = "?";
  m_strCoverFolder = "c:\\";
  m_strP2PClient = "c:\\Program Files\\Kazaa\\Kazaa.exe";
  m_strEncoder = "Corvantis";
  m_strFileNameFormat = "ARTIST - TITLE";
  m_bOnlySearchedArtist = 0;
  m_nServer = 0;
  m_bV1Only = 0;
  m_bRemoveDuplicates = 1;
  m_bModifyExisting = 1;
  m_bTrayOnClose = 1;
  m_bTrackXofY = 0;
  m_bEmbedCover = 0;
}

std::string CPreferences::Serialize() const {
  Writer w;
  ForEachField([&](auto field) { w.Put(this->*field); });
  return w.Take();
}

bool CPreferences::Deserialize(std::string_view bytes) {
  Reader r(bytes);
  bool whole = true;
  int read = 0;
  ForEachField([&](auto field) {
    whole = whole && r.Get(this->*field);
    if (whole) ++read;
  });
  if (read < kFirstLayoutFields) return false;
  // A file from before the cover could be embedded: the user default, off.
  if (read == kFirstLayoutFields) m_bEmbedCover = 0;
  return true;
}

void CPreferences::LoadPreferences(const std::string& path) {
  std::string bytes;
  const bool read = files::ReadWholeFile(path, bytes);
  if (!read || !Deserialize(bytes)) SetDefaults();
  m_pNotRead.reset();
  if (!read && (files::IsRegularFile(path) || files::IsFolder(path))) m_pNotRead = std::make_shared<CPreferences>(*this);
}

bool CPreferences::TakeStoredValues(const std::string& path) {
  const CPreferences stored(path);
  if (stored.m_pNotRead) return false;
  ForEachField([&](auto field) {
    if (this->*field == (*m_pNotRead).*field) this->*field = stored.*field;
  });
  m_pNotRead.reset();
  return true;
}

bool CPreferences::SavePreferences(const std::string& path) {
  if (m_pNotRead && !TakeStoredValues(path)) return false;
  return files::ReplaceFileContents(path, Serialize());
}
