#include "prefs/preferences.h"

#include "base/files.h"
#include "base/text.h"

namespace {

class Writer {
 public:
  void Int(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  }
  void Text(const std::string& s) {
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
    Int(static_cast<int32_t>(n));
  }
  std::string out_;
};

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}

  bool Int(int32_t& v) {
    uint32_t u;
    if (!Bytes(4, u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }

  // Single-byte or wide (0xFF 0xFFFE, then a length and UTF-16LE) form. A length beyond
  // the end of the file is a cut file: nothing is allocated for it.
  bool Text(std::string& s) {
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
}

std::string CPreferences::Serialize() const {
  Writer w;
  w.Int(m_bAutoScan);
  w.Int(m_bAutoSearch);
  w.Text(m_strCopyright);
  w.Text(m_strCoverFolder);
  w.Text(m_strP2PClient);
  w.Text(m_strEncoder);
  w.Text(m_strFileNameFormat);
  for (int32_t v : {m_bOnlySearchedArtist, m_nServer, m_bV1Only, m_bRemoveDuplicates, m_bModifyExisting,
                    m_bTrayOnClose, m_nExtraHeight, m_bTrackXofY, m_nMainTop, m_nMainLeft, m_bMiniMode,
                    m_nMiniTop, m_nMiniLeft}) {
    w.Int(v);
  }
  return w.Take();
}

bool CPreferences::Deserialize(std::string_view bytes) {
  Reader r(bytes);
  return r.Int(m_bAutoScan) && r.Int(m_bAutoSearch) && r.Text(m_strCopyright) && r.Text(m_strCoverFolder) &&
         r.Text(m_strP2PClient) && r.Text(m_strEncoder) && r.Text(m_strFileNameFormat) &&
         r.Int(m_bOnlySearchedArtist) && r.Int(m_nServer) && r.Int(m_bV1Only) && r.Int(m_bRemoveDuplicates) &&
         r.Int(m_bModifyExisting) && r.Int(m_bTrayOnClose) && r.Int(m_nExtraHeight) && r.Int(m_bTrackXofY) &&
         r.Int(m_nMainTop) && r.Int(m_nMainLeft) && r.Int(m_bMiniMode) && r.Int(m_nMiniTop) && r.Int(m_nMiniLeft);
}

void CPreferences::LoadPreferences(const std::string& path) {
  std::string bytes;
  if (!files::ReadWholeFile(path, bytes) || !Deserialize(bytes)) SetDefaults();
}

bool CPreferences::SavePreferences(const std::string& path) const {
  return files::ReplaceFileContents(path, Serialize());
}
