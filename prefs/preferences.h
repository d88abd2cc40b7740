#pragma once
// The preference record: every user choice and the remembered window positions, stored
// whole in "cvpf.dat". The Preferences page is built on this record.
#include <cstdint>
#include <memory>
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
  // Fields added since the first layout, each appended to the file.
  int32_t m_bEmbedCover = 0;

  // Never stored: the whole-playlist runs and the playlist scan move the player themselves,
  // and the poll must not follow it meanwhile. A save during a run keeps the user's setting.
  int m_nAutoSearchPauses = 0;

  // Loads the file by its bare name, that is from the current directory.
  CPreferences() { LoadPreferences(); }
  explicit CPreferences(const std::string& path) { LoadPreferences(path); }
  virtual ~CPreferences() = default;

  // No file: user defaults. A cut or corrupt file: user defaults; window memory keeps what
  // was read before the fault. A file that exists but cannot be read (held open by another
  // program, no permission): user defaults, and saving stays off until it can be read.
  void LoadPreferences(const std::string& path = kPreferenceFileName);
  // True when the whole record reached the file. A failed save keeps the previous file. After
  // a load that could not read an existing file, the file is read again first: still
  // unreadable, nothing is written (false); readable, every member changed since that load
  // keeps its new value, the others take the file's, and that is written.
  bool SavePreferences(const std::string& path = kPreferenceFileName);
  // The user defaults; window memory is left alone.
  void SetDefaults();

  // The player is followed: auto-search is on and no run has paused it.
  bool FollowsPlayer() const { return m_bAutoSearch == 1 && m_nAutoSearchPauses == 0; }

  // The file's bytes for this record, and the reverse (false on a cut or corrupt record,
  // having read the fields before the fault). A record that ends anywhere after the first
  // layout's twenty fields is whole: the fields it lacks take their user defaults.
  std::string Serialize() const;
  bool Deserialize(std::string_view bytes);

 private:
  bool TakeStoredValues(const std::string& path);

  // The record as an unreadable file left it, or null when the file gave its values or
  // there was none.
  std::shared_ptr<const CPreferences> m_pNotRead;
};

// Pauses the following of the player for as long as it lives.
class CAutoSearchPause {
 public:
  explicit CAutoSearchPause(CPreferences& prefs) : m_prefs(prefs) { ++m_prefs.m_nAutoSearchPauses; }
  ~CAutoSearchPause() { --m_prefs.m_nAutoSearchPauses; }
  CAutoSearchPause(const CAutoSearchPause&) = delete;
  CAutoSearchPause& operator=(const CAutoSearchPause&) = delete;

 private:
  CPreferences& m_prefs;
};
