#pragma once
// The preference record: every user choice and the remembered window positions, stored
// whole in "cvpf.dat". The Preferences page is built on this record.
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr const char* kPreferenceFileName = "cvpf.dat";

class CPreferences {
 public:
  // Members in file order.
  int32_t m_bAutoScan = 0;
  int32_t m_bAutoSearch = 0;
  std::string m_strCopyright;
  std::string m_strCoverFolder;
  std::string m_strP2PClient;
  std::string m_strEncoder;
  std::string m_strFileNameFormat;
  int32_t m_bOnlySearchedArtist = 0;
  int32_t m_nServer = 0;
  int32_t m_bV1Only = 0;
  int32_t m_bRemoveDuplicates = 0;
  int32_t m_bModifyExisting = 0;
  int32_t m_bTrayOnClose = 0;
  int32_t m_nExtraHeight = 0;
  int32_t m_bTrackXofY = 0;
  int32_t m_nMainTop = 100;
  int32_t m_nMainLeft = 100;
  int32_t m_bMiniMode = 0;
  int32_t m_nMiniTop = 100;
  int32_t m_nMiniLeft = 100;

  // Loads the file by its bare name, that is from the current directory.
  CPreferences() { LoadPreferences(); }
  explicit CPreferences(const std::string& path) { LoadPreferences(path); }
  virtual ~CPreferences() = default;

  // No file: user defaults. A cut or corrupt file: user defaults; window memory keeps what
  // was read before the fault.
  void LoadPreferences(const std::string& path = kPreferenceFileName);
  // True when the whole record reached the file. A failed save keeps the previous file.
  bool SavePreferences(const std::string& path = kPreferenceFileName) const;
  // The user defaults; window memory is left alone.
  void SetDefaults();

  // The file's bytes for this record, and the reverse (false on a cut or corrupt record,
  // having read the fields before the fault).
  std::string Serialize() const;
  bool Deserialize(std::string_view bytes);
};
