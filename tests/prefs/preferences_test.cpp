#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "prefs/preferences.h"
#include "tests/support/test_support.h"

#ifndef _WIN32
namespace {
// Every file the process flushed to the disk, by the name it had then.
std::vector<std::string> g_flushed;
}  // namespace

// The system's fsync, noting the file's name first. Defined in the test program, it stands
// for the C library's in the code linked into it.
extern "C" int fsync(int fd) {
  char target[4096];
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
  if (n > 0) g_flushed.emplace_back(target, static_cast<size_t>(n));
  return static_cast<int>(syscall(SYS_fsync, fd));
}
#endif

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

std::string Le32(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// The first layout: the twenty fields of the defaults, 124 bytes.
std::string DefaultFile() {
  std::string f = Le32(0) + Le32(1) + "\x01?" + "\x03" "c:\\" + "\x20" "c:\\Program Files\\Kazaa\\Kazaa.exe" +
                  "\x09" "Corvantis" + "\x0E" "ARTIST - TITLE";
  for (uint32_t v : {0u, 0u, 0u, 1u, 1u, 1u, 0u, 0u, 100u, 100u, 0u, 100u, 100u}) f += Le32(v);
  return f;
}

// While it lives, the file exists and cannot be read by this process: under Windows it is
// held open without sharing (a backup tool or a scanner does that), elsewhere its permissions
// are taken away, and a superuser, who reads anything, acts as an ordinary user meanwhile.
class UnreadableFile {
 public:
  explicit UnreadableFile(const std::string& path) : path_(path) {
#ifdef _WIN32
    held_ = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(held_, INVALID_HANDLE_VALUE);
#else
    // The folder stays writable for the ordinary user, so only the reading fails.
    fs::permissions(fs::path(path).parent_path(), fs::perms::all);
    fs::permissions(path, fs::perms::none);
    if (geteuid() == 0) {
      EXPECT_EQ(seteuid(kNobody), 0);
    }
#endif
  }
  ~UnreadableFile() {
#ifdef _WIN32
    CloseHandle(held_);
#else
    if (getuid() == 0) {
      EXPECT_EQ(seteuid(0), 0);
    }
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
#endif
  }
  UnreadableFile(const UnreadableFile&) = delete;
  UnreadableFile& operator=(const UnreadableFile&) = delete;

 private:
  std::string path_;
#ifdef _WIN32
  HANDLE held_;
#else
  static constexpr uid_t kNobody = 65534;
#endif
};

void ExpectUserDefaults(const CPreferences& p) {
  EXPECT_EQ(p.m_bAutoScan, 0);
  EXPECT_EQ(p.m_bAutoSearch, 1);
  EXPECT_EQ(p.m_strCopyright, "?");
  EXPECT_EQ(p.m_strCoverFolder, "c:\\");
  EXPECT_EQ(p.m_strP2PClient, "c:\\Program Files\\Kazaa\\Kazaa.exe");
  EXPECT_EQ(p.m_strEncoder, "Corvantis");
  EXPECT_EQ(p.m_strFileNameFormat, "ARTIST - TITLE");
  EXPECT_EQ(p.m_bRemoveDuplicates, 1);
  EXPECT_EQ(p.m_bModifyExisting, 1);
  EXPECT_EQ(p.m_bTrayOnClose, 1);
  EXPECT_EQ(p.m_bTrackXofY, 0);
  EXPECT_EQ(p.m_bEmbedCover, 0);
}

TEST(Preferences, NoFileGivesDefaultsAndTheFirstSaveWritesTheFirstLayoutAndTheEmbedFlag) {
  TempDir dir;
  const std::string path = dir.File(kPreferenceFileName);
  CPreferences p(path);
  ExpectUserDefaults(p);
  EXPECT_FALSE(std::filesystem::exists(path)) << "loading never writes";
  ASSERT_TRUE(p.SavePreferences(path));
  const std::string bytes = ReadFileBytes(path);
  EXPECT_EQ(bytes.size(), 128u);
  EXPECT_EQ(bytes, DefaultFile() + Le32(0));
}

// A file from before the embed flag existed keeps every value it holds; the flag is off.
TEST(Preferences, AFileOfTheFirstLayoutIsReadWholeWithTheCoverNotEmbedded) {
  std::string old = DefaultFile();
  old[0] = 1;                                  // auto-scan on
  old.replace(old.size() - 4, 4, Le32(7));     // the mini window's left edge
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"ending after the twenty fields", old},
      {"with a cut flag behind them", old + std::string("\x01\x00", 2)},
  };
  TempDir dir;
  const std::string path = dir.File(kPreferenceFileName);
  for (const auto& c : cases) {
    WriteFileBytes(path, c.bytes);
    CPreferences p(path);
    EXPECT_EQ(p.m_bAutoScan, 1) << c.name;
    EXPECT_EQ(p.m_nMiniLeft, 7) << c.name;
    EXPECT_EQ(p.m_strEncoder, "Corvantis") << c.name;
    EXPECT_EQ(p.m_bEmbedCover, 0) << c.name;
  }
  // Read into a record that had the flag on, the old file still turns it off.
  CPreferences on("");
  on.m_bEmbedCover = 1;
  ASSERT_TRUE(on.Deserialize(old));
  EXPECT_EQ(on.m_bEmbedCover, 0);
}

// An older program reads its twenty fields and ignores what follows them: the new file starts
// with exactly the old layout of the same values, and what a later field may follow is ignored
// here too.
TEST(Preferences, ANewFileStartsWithTheFirstLayoutSoOlderProgramsKeepTheirSettings) {
  TempDir dir;
  const std::string path = dir.File(kPreferenceFileName);
  CPreferences p(path);
  p.m_bEmbedCover = 1;
  ASSERT_TRUE(p.SavePreferences(path));
  const std::string bytes = ReadFileBytes(path);
  EXPECT_EQ(bytes, DefaultFile() + Le32(1));

  WriteFileBytes(path, bytes + Le32(5) + "a field of a later version");
  const CPreferences read(path);
  EXPECT_EQ(read.m_bEmbedCover, 1);
  EXPECT_EQ(read.Serialize(), bytes);
}

TEST(Preferences, DefaultConstructorUsesTheFileInTheCurrentFolder) {
  TempDir dir;
  testing_support::ScopedCurrentDir cd(dir.path());
  std::string f = DefaultFile();
  f[0] = 1;  // auto-scan on
  WriteFileBytes(kPreferenceFileName, f);
  EXPECT_EQ(CPreferences().m_bAutoScan, 1);
}

TEST(Preferences, EveryFieldRoundTrips) {
  TempDir dir;
  const std::string path = dir.File(kPreferenceFileName);
  CPreferences a(path);
  a.m_bAutoScan = 1, a.m_bAutoSearch = 0, a.m_strCopyright = "(c) 2026 H\xF6lm";
  a.m_strCoverFolder = "d:\\covers\\", a.m_strP2PClient = "", a.m_strEncoder = "LAME 3.100";
  a.m_strFileNameFormat = "NUM - ARTIST - ALBUM - TITLE", a.m_bOnlySearchedArtist = 1, a.m_nServer = -1;
  a.m_bV1Only = 1, a.m_bRemoveDuplicates = 0, a.m_bModifyExisting = 0, a.m_bTrayOnClose = 0;
  a.m_nExtraHeight = 312, a.m_bTrackXofY = 1, a.m_nMainTop = -20, a.m_nMainLeft = 1900;
  a.m_bMiniMode = 1, a.m_nMiniTop = 7, a.m_nMiniLeft = -3, a.m_bEmbedCover = 1;
  ASSERT_TRUE(a.SavePreferences(path));
  CPreferences b(path);
  EXPECT_EQ(b.Serialize(), a.Serialize());
  EXPECT_EQ(b.m_nServer, -1);
  EXPECT_EQ(b.m_strCopyright, "(c) 2026 H\xF6lm");
  EXPECT_EQ(b.m_bEmbedCover, 1);
}

TEST(Preferences, LongTextsUseTheWiderLengthPrefixes) {
  struct Case {
    size_t length;
    std::string prefix;
  } cases[] = {
      {254, "\xFE"},
      {255, std::string("\xFF\xFF\x00", 3)},
      {0xFFFD, "\xFF\xFD\xFF"},
      // 0xFFFE in 16 bits would read as the wide-text marker FF FE FF.
      {0xFFFE, std::string("\xFF\xFF\xFF", 3) + Le32(0xFFFE)},
      {70000, std::string("\xFF\xFF\xFF", 3) + Le32(70000)},
  };
  TempDir dir;
  const std::string path = dir.File(kPreferenceFileName);
  for (const auto& c : cases) {
    CPreferences a(path);
    a.m_strCopyright.assign(c.length, 'x');
    ASSERT_TRUE(a.SavePreferences(path));
    const std::string bytes = ReadFileBytes(path);
    EXPECT_EQ(bytes.substr(8, c.prefix.size()), c.prefix) << c.length;
    EXPECT_EQ(CPreferences(path).m_strCopyright, a.m_strCopyright) << c.length;
  }
}

TEST(Preferences, WideTextsAreReadIntoTheAnsiCodePage) {
  // "Björk €" in UTF-16LE, then a short and a long-prefixed wide text; U+0416 is not in
  // the code page and becomes '?'.
  const std::string bjork = std::string("\xFF\xFE\xFF\x07", 4) + std::string("B\0j\0\xF6\0r\0k\0 \0\xAC\x20", 14);
  const std::string cyrillic = std::string("\xFF\xFE\xFF\xFF\x01\x00", 6) + std::string("\x16\x04", 2);
  std::string f = DefaultFile();
  const size_t copyright = 8;  // after the two flags: "\x01?"
  f.replace(copyright, 2, bjork);
  const size_t cover = copyright + bjork.size();  // "\x03c:\\"
  f.replace(cover, 4, cyrillic);
  TempDir dir;
  WriteFileBytes(dir.File(kPreferenceFileName), f);
  CPreferences p(dir.File(kPreferenceFileName));
  EXPECT_EQ(p.m_strCopyright, "Bj\xF6rk \x80");
  EXPECT_EQ(p.m_strCoverFolder, "?");
  EXPECT_EQ(p.m_strEncoder, "Corvantis");
}

TEST(Preferences, CutOrCorruptFilesGiveUserDefaultsAndKeepWindowMemoryReadSoFar) {
  std::string lying = DefaultFile();
  lying.replace(8, 2, std::string("\xFF\xFF\xFF", 3) + Le32(0x7FFFFFF0) + "?");  // length far beyond the file
  const std::string full = [] {
    CPreferences p("");
    p.m_bAutoScan = 1;
    p.m_nExtraHeight = 40, p.m_nMainTop = 1, p.m_nMainLeft = 2, p.m_bMiniMode = 1;
    return p.Serialize();
  }();
  struct Case {
    const char* name;
    std::string bytes;
    int32_t extraHeight, mainTop, miniLeft;
  } cases[] = {
      {"zero bytes", "", 0, 100, 100},
      {"cut inside a text", DefaultFile().substr(0, 20), 0, 100, 100},
      {"length beyond the end", lying, 0, 100, 100},
      {"cut after the main window's top", full.substr(0, full.size() - 17), 40, 1, 100},
  };
  TempDir dir;
  const std::string path = dir.File(kPreferenceFileName);
  for (const auto& c : cases) {
    WriteFileBytes(path, c.bytes);
    CPreferences p(path);
    ExpectUserDefaults(p);
    EXPECT_EQ(p.m_nExtraHeight, c.extraHeight) << c.name;
    EXPECT_EQ(p.m_nMainTop, c.mainTop) << c.name;
    EXPECT_EQ(p.m_nMiniLeft, c.miniLeft) << c.name;
  }
}

// The user's own settings in a file that a backup tool holds at start-up: the program runs
// on the defaults, but the window placement it saves meanwhile never replaces them.
TEST(Preferences, AnExistingFileThatCouldNotBeReadIsNeverOverwrittenByValuesItDidNotGive) {
  TempDir dir;
  const std::string path = dir.File(kPreferenceFileName);
  CPreferences user(path);
  user.m_bAutoSearch = 0, user.m_strEncoder = "Mine", user.m_nServer = 2, user.m_nMainLeft = 640;
  user.m_nMiniTop = 12;
  ASSERT_TRUE(user.SavePreferences(path));
  const std::string before = ReadFileBytes(path);

  std::unique_ptr<UnreadableFile> held = std::make_unique<UnreadableFile>(path);
  CPreferences p(path);
  ExpectUserDefaults(p);
  p.m_nMainLeft = 300, p.m_nMainTop = 40;  // the window was moved
  EXPECT_FALSE(p.SavePreferences(path));
  p.m_strCopyright = "(c) typed on the page";
  EXPECT_FALSE(p.SavePreferences(path));
  held.reset();
  EXPECT_EQ(ReadFileBytes(path), before);

  // Readable again: what changed since the start is saved with the file's own values.
  ASSERT_TRUE(p.SavePreferences(path));
  for (const CPreferences& r : {p, CPreferences(path)}) {
    EXPECT_EQ(r.m_bAutoSearch, 0);
    EXPECT_EQ(r.m_strEncoder, "Mine");
    EXPECT_EQ(r.m_nServer, 2);
    EXPECT_EQ(r.m_nMiniTop, 12);
    EXPECT_EQ(r.m_nMainLeft, 300);
    EXPECT_EQ(r.m_nMainTop, 40);
    EXPECT_EQ(r.m_strCopyright, "(c) typed on the page");
  }
  // From now on the record is the file's: a change to a default-valued member is saved too.
  p.m_bAutoSearch = 1;
  ASSERT_TRUE(p.SavePreferences(path));
  EXPECT_EQ(CPreferences(path).m_bAutoSearch, 1);
}

// Gone by the next save: nothing of the user's is left to keep, and the record is written.
TEST(Preferences, AnUnreadableFileRemovedBeforeTheNextSaveIsWrittenAnew) {
  TempDir dir;
  const std::string path = dir.File(kPreferenceFileName);
  CPreferences(path).SavePreferences(path);
  std::unique_ptr<UnreadableFile> held = std::make_unique<UnreadableFile>(path);
  CPreferences p(path);
  held.reset();
  ASSERT_TRUE(fs::remove(path));
  p.m_strEncoder = "after";
  ASSERT_TRUE(p.SavePreferences(path));
  EXPECT_EQ(CPreferences(path).m_strEncoder, "after");
}

TEST(Preferences, SetDefaultsLeavesWindowMemoryAlone) {
  CPreferences p("");
  p.m_nExtraHeight = 5, p.m_nMainTop = 6, p.m_nMainLeft = 7, p.m_bMiniMode = 1, p.m_nMiniTop = 8, p.m_nMiniLeft = 9;
  p.m_bAutoScan = 1, p.m_nServer = 2, p.m_bEmbedCover = 1;
  p.SetDefaults();
  ExpectUserDefaults(p);
  EXPECT_EQ(p.m_nServer, 0);
  EXPECT_EQ(p.m_nExtraHeight + p.m_nMainTop + p.m_nMainLeft + p.m_bMiniMode + p.m_nMiniTop + p.m_nMiniLeft, 36);
}

#ifndef _WIN32
TEST(Preferences, TheNewFileReachesTheDiskBeforeItReplacesTheOldOne) {
  TempDir dir;
  const std::string path = dir.File(kPreferenceFileName);
  CPreferences p(path);
  ASSERT_TRUE(p.SavePreferences(path));
  // Flushed while it still had its temporary name, that is before the rename.
  const std::string temporary = (fs::canonical(dir.path()) / (std::string(kPreferenceFileName) + ".tmp")).string();
  EXPECT_NE(std::find(g_flushed.begin(), g_flushed.end(), temporary), g_flushed.end());
}

TEST(Preferences, ASaveThatFailsPartWayKeepsThePreviousFile) {
  TempDir dir;
  const std::string path = dir.File(kPreferenceFileName);
  CPreferences p(path);
  p.m_strEncoder = "kept";
  ASSERT_TRUE(p.SavePreferences(path));
  const std::string before = ReadFileBytes(path);
  // Every write to the temporary file fails with "no space left on the device".
  std::filesystem::create_symlink("/dev/full", path + ".tmp");
  p.m_strEncoder = "lost";
  EXPECT_FALSE(p.SavePreferences(path));
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_EQ(CPreferences(path).m_strEncoder, "kept");
}
#endif

}  // namespace
