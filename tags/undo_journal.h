#pragma once
// The undo journal: before the program changes one of the user's files it appends what it
// needs to take the change back (the tag bytes, the old name, the old picture) and flushes it
// to the disk, and only then makes the change; afterwards it appends the file's new size and
// write time. A run over the playlist is one group, so a crash in the middle of it leaves a
// group without its end, which the next start offers to undo.
#include <cstdint>
#include <string>
#include <vector>

// Beside the preference file, in the current folder.
inline constexpr const char* kUndoJournalFileName = "cvundo.dat";

// The journal keeps the newest groups up to both bounds; the newest group always stays.
inline constexpr std::size_t kUndoKeptGroups = 20;
inline constexpr std::uint64_t kUndoKeptBytes = 50ull * 1024 * 1024;

enum class UndoGroupKind : std::uint8_t { kRepair = 1, kRename = 2, kRepairAll = 3, kRenameAll = 4, kCoverSave = 5 };
enum class UndoChangeKind : std::uint8_t { kTags = 1, kRename = 2, kPicture = 3 };

// A file's size and last write time.
struct CFileStamp {
  std::uint64_t size = 0;
  std::int64_t writeTime = 0;
  bool operator==(const CFileStamp& other) const { return size == other.size && writeTime == other.writeTime; }
  bool operator!=(const CFileStamp& other) const { return !(*this == other); }
};
// False when no regular file stands at the path.
bool ReadFileStamp(const std::string& path, CFileStamp& stamp);

// One change to one file, as the journal recorded it.
struct CUndoChange {
  UndoChangeKind kind = UndoChangeKind::kTags;
  // The file before the change; for a rename, its old name.
  std::string path;
  // The new name of a rename; "" otherwise.
  std::string newPath;
  CFileStamp before;
  // The ID3v2 tags at the file's start (with the zero bytes behind them that count as theirs)
  // and the 128-byte ID3v1 tag at its end, "" for none; for a picture, the whole old file.
  std::string v2;
  std::string v1;
  std::string picture;
  // Recorded once the change was made; a crash in between leaves none.
  bool hasAfter = false;
  CFileStamp after;
};

struct CUndoGroup {
  std::uint64_t id = 0;
  UndoGroupKind kind = UndoGroupKind::kRepair;
  std::vector<CUndoChange> changes;
  // The group's end was recorded: false for a run the program did not live to finish.
  bool finished = false;
  // Taken back already.
  bool undone = false;
  bool IsRun() const { return kind == UndoGroupKind::kRepairAll || kind == UndoGroupKind::kRenameAll; }
};

// The leading ID3v2 tags and the trailing ID3v1 tag of the file's bytes, as the journal keeps
// them, and the audio between them.
struct CTagRegions {
  std::string v2;
  std::string audio;
  std::string v1;
};
CTagRegions SplitTagRegions(const std::string& bytes);

class CUndoJournal {
 public:
  explicit CUndoJournal(std::string path) : m_strPath(std::move(path)) {}
  CUndoJournal(const CUndoJournal&) = delete;
  CUndoJournal& operator=(const CUndoJournal&) = delete;

  const std::string& GetPath() const { return m_strPath; }

  // Opens a group; within an open group (a run) a change's own group joins it. False when the
  // entry did not reach the disk.
  bool BeginGroup(UndoGroupKind kind);
  // Closes the group opened last; the outermost records the group's end and drops the oldest
  // groups beyond the bounds.
  void EndGroup();
  bool InGroup() const { return m_nOpenGroups > 0; }

  // Each records the file as it is now and flushes the entry; false (and nothing recorded)
  // when it could not, and then the change must not be made.
  bool RecordTags(const std::string& path);
  bool RecordRename(const std::string& from, const std::string& to);
  bool RecordPicture(const std::string& path);
  // A cover Save about to replace the file at the path: a group of its own with the old picture
  // in it; a new file needs nothing. False when the picture could not be recorded (the group is
  // closed again). CoverSaved closes the group with the picture's new stamp.
  bool RecordCoverSave(const std::string& path);
  void CoverSaved(const std::string& path);
  // The file's size and write time after the change recorded last (at its new name for a
  // rename); nothing when the file is not there.
  void RecordAfter(const std::string& path);
  // The group was taken back.
  bool MarkUndone(std::uint64_t id);

  // Every whole entry of the file, grouped, oldest first; a cut or damaged entry and what
  // follows it are ignored.
  std::vector<CUndoGroup> ReadGroups() const;

 private:
  bool Append(const std::string& payload);
  bool RecordChange(const CUndoChange& change);
  // Rewrites the file with only the newest groups, when it holds more than the bounds allow.
  void DropOldGroups();

  std::string m_strPath;
  int m_nOpenGroups = 0;
  std::uint64_t m_nGroup = 0;
  // A cover Save's group is open.
  bool m_bCoverGroup = false;
};

// Keeps a group open for as long as it lives; `opened` says whether its entry was flushed.
class CUndoGroupScope {
 public:
  CUndoGroupScope(CUndoJournal* journal, UndoGroupKind kind)
      : m_pJournal(journal), m_bOpened(journal && journal->BeginGroup(kind)) {}
  ~CUndoGroupScope() {
    if (m_bOpened) m_pJournal->EndGroup();
  }
  CUndoGroupScope(const CUndoGroupScope&) = delete;
  CUndoGroupScope& operator=(const CUndoGroupScope&) = delete;
  // No journal at all counts as opened: nothing is recorded then.
  bool opened() const { return !m_pJournal || m_bOpened; }

 private:
  CUndoJournal* m_pJournal;
  bool m_bOpened;
};
