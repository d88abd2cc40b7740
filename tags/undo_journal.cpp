/*
 * Keeps the undo journal as an append-only file of framed entries and reads it back as groups.
 * Each entry is a mark, a four-byte payload length and checksum, then a payload of type byte,
 * eight-byte group id and type-specific fields, with every number stored low byte first.
 * BeginGroup opens a group numbered one past the newest id in the file. The Record calls log a
 * change's before state inside the open group, RecordAfter adds the stamp the change left,
 * EndGroup closes the group and trims old ones, and MarkUndone flags a group later. ReadGroups
 * replays the entries into groups, and parsing stops at the first cut or damaged entry, so each
 * append is flushed to disk and cut back when it fails.
 */
#include "tags/undo_journal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "base/files.h"
#include "tags/file_ops.h"
#include "tags/id3_tag.h"

namespace {

// Every entry: the mark, the payload's length and checksum, the payload.
constexpr char kEntryMark[4] = {'C', 'V', 'U', 'E'};
// Four mark bytes, four length bytes and four checksum bytes.
constexpr std::size_t kEntryHeader = 12;
// A version 1 tag is this many bytes at the file's end, starting with "TAG".
constexpr std::size_t kVersion1Size = 128;

// Stored as the payload's first byte; ParseEntries rejects any value outside 1 to 5.
enum class EntryType : std::uint8_t { kBegin = 1, kChange = 2, kAfter = 3, kEnd = 4, kUndone = 5 };

// Folds in each byte with an xor and a multiply; a mismatch makes ParseEntries stop at that entry.
std::uint32_t Checksum(const char* data, std::size_t size) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<unsigned char>(data[i])) * 16777619u;
  return hash;
}

class Writer {
 public:
  void Byte(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
  // Low byte first, and only size bytes are written: 0x0102 with size 1 gives the single byte
  // 0x02.
  void Number(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
  }
  // A four-byte length and then the raw bytes, so a text may hold any byte, zeros included.
  void Text(const std::string& text) {
    Number(text.size(), 4);
    bytes_ += text;
  }
  // Sixteen bytes, size then write time cast to unsigned; Reader::Stamp casts the time back.
  void Stamp(const CFileStamp& stamp) {
    Number(stamp.size, 8);
    Number(static_cast<std::uint64_t>(stamp.writeTime), 8);
  }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

class Reader {
 public:
  Reader(const char* data, std::size_t size) : data_(data), size_(size) {}
  // Goes through Number so that the one bounds check covers it.
  bool Byte(std::uint8_t& value) {
    std::uint64_t wide = 0;
    if (!Number(wide, 1)) return false;
    value = static_cast<std::uint8_t>(wide);
    return true;
  }
  bool Number(std::uint64_t& value, int size) {
    // The subtraction comes first so the check cannot overflow; at_ only moves after a check, so
    // it never passes size_.
    if (size_ - at_ < static_cast<std::size_t>(size)) return false;
    value = 0;
    for (int i = 0; i < size; ++i) value |= static_cast<std::uint64_t>(static_cast<unsigned char>(data_[at_ + i])) << (8 * i);
    at_ += static_cast<std::size_t>(size);
    return true;
  }
  bool Text(std::string& text) {
    std::uint64_t length = 0;
    // The length is compared with what is left, so a damaged length fails instead of reading past
    // the payload.
    if (!Number(length, 4) || size_ - at_ < length) return false;
    text.assign(data_ + at_, static_cast<std::size_t>(length));
    at_ += static_cast<std::size_t>(length);
    return true;
  }
  bool Stamp(CFileStamp& stamp) {
    std::uint64_t time = 0;
    if (!Number(stamp.size, 8) || !Number(time, 8)) return false;
    stamp.writeTime = static_cast<std::int64_t>(time);
    return true;
  }
  // ReadChange requires this, so a change payload with bytes left over is rejected.
  bool AtEnd() const { return at_ == size_; }

 private:
  const char* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// One whole entry of the file: where it lies, and its type and group.
struct Entry {
  std::size_t begin = 0;
  // One past the entry's last byte, where the next entry must start.
  std::size_t end = 0;
  EntryType type = EntryType::kBegin;
  std::uint64_t group = 0;
};

// The whole entries from the file's start; parsing stops at the first that is cut or damaged.
std::vector<Entry> ParseEntries(const std::string& bytes) {
  std::vector<Entry> entries;
  std::size_t at = 0;
  // Stops where the mark is missing or fewer bytes than a header remain.
  while (bytes.size() - at >= kEntryHeader && std::memcmp(bytes.data() + at, kEntryMark, 4) == 0) {
    // The loop condition guarantees these eight bytes, so the two reads below cannot fail.
    Reader header(bytes.data() + at + 4, 8);
    std::uint64_t length = 0, sum = 0;
    header.Number(length, 4);
    header.Number(sum, 4);
    // A length that reaches past the file's end means the entry was cut.
    if (bytes.size() - at - kEntryHeader < length) break;
    const char* payload = bytes.data() + at + kEntryHeader;
    if (Checksum(payload, static_cast<std::size_t>(length)) != sum) break;
    Reader fields(payload, static_cast<std::size_t>(length));
    std::uint8_t type = 0;
    Entry entry;
    // Every payload must hold at least the nine bytes of type and group id.
    if (!fields.Byte(type) || !fields.Number(entry.group, 8) || type < 1 || type > 5) break;
    entry.type = static_cast<EntryType>(type);
    entry.begin = at;
    // An entry at offset 100 with a 30-byte payload ends at 142.
    entry.end = at + kEntryHeader + static_cast<std::size_t>(length);
    entries.push_back(entry);
    at = entry.end;
  }
  return entries;
}

// Nine bytes of type and group, followed by the caller's fields.
std::string Payload(EntryType type, std::uint64_t group, const std::string& fields) {
  Writer w;
  w.Byte(static_cast<std::uint8_t>(type));
  w.Number(group, 8);
  return w.Take() + fields;
}

// The fields behind an entry's type and group.
Reader FieldsOf(const std::string& bytes, const Entry& entry) {
  // Skips the type and group that ParseEntries already checked, so the reader starts at the
  // type-specific fields.
  Reader fields(bytes.data() + entry.begin + kEntryHeader, entry.end - entry.begin - kEntryHeader);
  std::uint8_t type = 0;
  std::uint64_t group = 0;
  fields.Byte(type);
  fields.Number(group, 8);
  return fields;
}

bool ReadChange(Reader& r, CUndoChange& change) {
  std::uint8_t kind = 0;
  // Change kinds run from 1 to 3. The fields must come in the order RecordChange writes them and
  // use up the payload exactly.
  if (!r.Byte(kind) || kind < 1 || kind > 3) return false;
  change.kind = static_cast<UndoChangeKind>(kind);
  return r.Text(change.path) && r.Text(change.newPath) && r.Stamp(change.before) && r.Text(change.v2) &&
         r.Text(change.v1) && r.Text(change.picture) && r.AtEnd();
}

bool ReadWhole(const std::string& path, std::string& bytes) {
  // Cleared first, so a failed read leaves no earlier bytes behind.
  bytes.clear();
  return files::ReadWholeFile(path, bytes);
}

// Where the tags at the start end: the ID3v2 tags and the zero bytes behind them, which the
// tag library counts as the tag's padding.
std::size_t LeadingTagsEnd(const std::string& bytes) {
  std::istringstream in(bytes, std::ios::binary);
  const TagHeaderCheck check = CheckTagHeader(in);
  auto end = static_cast<std::size_t>(std::max<std::streamoff>(0, check.tagsEnd));
  // A negative end is clamped to zero; a zero end or tags that do not fit the file mean there is
  // no leading region.
  if (!check.fitsFile || end == 0) return 0;
  while (end < bytes.size() && bytes[end] == '\0') ++end;
  // Tags ending at 2,000 followed by 500 zero bytes give 2,500.
  return end;
}

}  // namespace

bool ReadFileStamp(const std::string& path, CFileStamp& stamp) {
  return tagfiles::FileStamp(path, stamp.size, stamp.writeTime);
}

CTagRegions SplitTagRegions(const std::string& bytes) {
  CTagRegions regions;
  const std::size_t start = LeadingTagsEnd(bytes);
  std::size_t end = bytes.size();
  // The last 128 bytes count as a version 1 tag only when they start with "TAG" and lie wholly
  // after the leading region. A 10,000-byte file with such a tail keeps 9,872 bytes before it.
  if (end - start >= kVersion1Size && bytes.compare(end - kVersion1Size, 3, "TAG") == 0) end -= kVersion1Size;
  regions.v2 = bytes.substr(0, start);
  regions.audio = bytes.substr(start, end - start);
  regions.v1 = bytes.substr(end);
  return regions;
}

bool CUndoJournal::Append(const std::string& payload) {
  CFileStamp before;
  // The journal's size before the write is kept so that a failed append can be cut back to it.
  const bool existed = ReadFileStamp(m_strPath, before);
  Writer header;
  header.Number(payload.size(), 4);
  header.Number(Checksum(payload.data(), payload.size()), 4);
  const std::string entry = std::string(kEntryMark, 4) + header.Take() + payload;
  // Append mode places the entry after every existing byte.
  std::FILE* out = std::fopen(m_strPath.c_str(), "ab");
  bool ok = out != nullptr;
  if (ok) ok = std::fwrite(entry.data(), 1, entry.size(), out) == entry.size();
  // The change comes only after its entry is on the disk: that is what lets a crash be undone.
  if (ok) ok = std::fflush(out) == 0 && files::FlushToDisk(out);
  // A failed close also fails the append.
  if (out && std::fclose(out) != 0) ok = false;
  // A cut entry would hide every entry behind it: what reached the file goes again.
  if (!ok && existed) tagfiles::TruncateFile(m_strPath, before.size);
  // A journal that this failed append created is removed instead.
  if (!ok && !existed) tagfiles::RemoveFile(m_strPath);
  return ok;
}

bool CUndoJournal::BeginGroup(UndoGroupKind kind) {
  // A nested begin only raises the count, so its changes are recorded in the outer group.
  if (m_nOpenGroups > 0) {
    ++m_nOpenGroups;
    return true;
  }
  std::string bytes;
  std::uint64_t newest = 0;
  if (ReadWhole(m_strPath, bytes)) {
    const std::vector<Entry> entries = ParseEntries(bytes);
    // The ids come from the file, so a restarted program numbers on from the newest group still in
    // it.
    for (const Entry& entry : entries) newest = std::max(newest, entry.group);
    // A cut entry at the end (a crash while it was written) goes, or the new ones would sit
    // behind it unread.
    const std::size_t whole = entries.empty() ? 0 : entries.back().end;
    // Without this cut, the new entries would sit behind the cut one and never be parsed.
    if (whole < bytes.size() && !tagfiles::TruncateFile(m_strPath, whole)) return false;
  }
  Writer w;
  w.Byte(static_cast<std::uint8_t>(kind));
  if (!Append(Payload(EntryType::kBegin, newest + 1, w.Take()))) return false;
  // The id and count are set only once the begin entry is on disk, so a failed begin leaves no
  // group open.
  m_nGroup = newest + 1;
  m_nOpenGroups = 1;
  return true;
}

void CUndoJournal::EndGroup() {
  // Only the outermost EndGroup writes the end entry.
  if (m_nOpenGroups == 0 || --m_nOpenGroups > 0) return;
  // A lost end only makes the next start offer this group's undo.
  Append(Payload(EntryType::kEnd, m_nGroup, {}));
  // Old groups are trimmed once for each closed outer group.
  DropOldGroups();
}

bool CUndoJournal::RecordChange(const CUndoChange& change) {
  // Without an open group nothing is written, and the caller sees failure.
  if (m_nOpenGroups == 0) return false;
  Writer w;
  w.Byte(static_cast<std::uint8_t>(change.kind));
  w.Text(change.path);
  w.Text(change.newPath);
  w.Stamp(change.before);
  w.Text(change.v2);
  w.Text(change.v1);
  w.Text(change.picture);
  return Append(Payload(EntryType::kChange, m_nGroup, w.Take()));
}

bool CUndoJournal::RecordTags(const std::string& path) {
  CUndoChange change;
  change.path = path;
  std::string bytes;
  // Only the leading and trailing tags are stored; UndoTags takes the audio from the file as it is
  // at undo time.
  if (!ReadFileStamp(path, change.before) || !ReadWhole(path, bytes)) return false;
  CTagRegions regions = SplitTagRegions(bytes);
  change.v2 = std::move(regions.v2);
  change.v1 = std::move(regions.v1);
  return RecordChange(change);
}

bool CUndoJournal::RecordRename(const std::string& from, const std::string& to) {
  CUndoChange change;
  change.kind = UndoChangeKind::kRename;
  change.path = from;
  change.newPath = to;
  // A rename stores only the name pair and the before-stamp.
  return ReadFileStamp(from, change.before) && RecordChange(change);
}

bool CUndoJournal::RecordPicture(const std::string& path) {
  CUndoChange change;
  change.kind = UndoChangeKind::kPicture;
  change.path = path;
  // A picture change stores the whole file.
  return ReadFileStamp(path, change.before) && ReadWhole(path, change.picture) && RecordChange(change);
}

bool CUndoJournal::RecordCoverSave(const std::string& path) {
  // A file that does not exist yet needs no undo; this reports success without opening a group.
  if (!files::IsRegularFile(path)) return true;
  if (!BeginGroup(UndoGroupKind::kCoverSave)) return false;
  m_bCoverGroup = true;
  if (RecordPicture(path)) return true;
  // A failed record closes the just-opened group at once, so no group stays open.
  CoverSaved(path);
  return false;
}

void CUndoJournal::CoverSaved(const std::string& path) {
  // The flag makes a second call, or a call with no group opened by RecordCoverSave, do nothing.
  if (!m_bCoverGroup) return;
  m_bCoverGroup = false;
  RecordAfter(path);
  EndGroup();
}

void CUndoJournal::RecordAfter(const std::string& path) {
  CFileStamp after;
  // With no open group, or a stamp that cannot be read, no after entry is written.
  if (m_nOpenGroups == 0 || !ReadFileStamp(path, after)) return;
  Writer w;
  w.Stamp(after);
  // Without it the change counts as unfinished, which undo handles too.
  Append(Payload(EntryType::kAfter, m_nGroup, w.Take()));
}

// The mark is its own entry, so the group's earlier entries stay untouched.
bool CUndoJournal::MarkUndone(std::uint64_t id) { return Append(Payload(EntryType::kUndone, id, {})); }

std::vector<CUndoGroup> CUndoJournal::ReadGroups() const {
  std::vector<CUndoGroup> groups;
  std::string bytes;
  if (!ReadWhole(m_strPath, bytes)) return groups;
  // Maps a group id to its place in groups; a repeated begin for the same id is ignored.
  std::map<std::uint64_t, std::size_t> index;
  for (const Entry& entry : ParseEntries(bytes)) {
    Reader fields = FieldsOf(bytes, entry);
    if (entry.type == EntryType::kBegin) {
      std::uint8_t kind = 0;
      if (!fields.Byte(kind) || index.count(entry.group)) continue;
      index[entry.group] = groups.size();
      CUndoGroup group;
      group.id = entry.group;
      group.kind = static_cast<UndoGroupKind>(kind);
      groups.push_back(group);
      continue;
    }
    const auto found = index.find(entry.group);
    // Entries whose group has no begin entry in the file are skipped.
    if (found == index.end()) continue;
    CUndoGroup& group = groups[found->second];
    if (entry.type == EntryType::kChange) {
      CUndoChange change;
      if (ReadChange(fields, change)) group.changes.push_back(std::move(change));
    } else if (entry.type == EntryType::kAfter && !group.changes.empty()) {
      CUndoChange& last = group.changes.back();
      last.hasAfter = fields.Stamp(last.after);
    } else if (entry.type == EntryType::kEnd) {
      group.finished = true;
    } else if (entry.type == EntryType::kUndone) {
      group.undone = true;
    }
  }
  return groups;
}

void CUndoJournal::DropOldGroups() {
  std::string bytes;
  if (!ReadWhole(m_strPath, bytes)) return;
  const std::vector<Entry> entries = ParseEntries(bytes);
  // Each group's bytes, in the order the groups began.
  std::vector<std::uint64_t> order;
  std::map<std::uint64_t, std::uint64_t> sizes;
  for (const Entry& entry : entries) {
    if (!sizes.count(entry.group)) order.push_back(entry.group);
    sizes[entry.group] += entry.end - entry.begin;
  }
  std::map<std::uint64_t, bool> kept;
  std::uint64_t total = 0;
  // Walks from the newest group backwards. The newest group is always kept, whatever its size, and
  // older ones are kept while both the group count and the byte total stay within the limits. With
  // a limit of 3 groups, groups 5 to 8 keep 6, 7 and 8.
  for (auto group = order.rbegin(); group != order.rend(); ++group) {
    if (!kept.empty() && (kept.size() >= kUndoKeptGroups || total + sizes[*group] > kUndoKeptBytes)) break;
    total += sizes[*group];
    kept[*group] = true;
  }
  // When every group is kept, the file is not rewritten.
  if (kept.size() == order.size()) return;
  std::string newest;
  for (const Entry& entry : entries) {
    // The kept groups' entries are copied in their file order.
    if (kept.count(entry.group)) newest.append(bytes, entry.begin, entry.end - entry.begin);
  }
  files::ReplaceFileContents(m_strPath, newest);
}
