/*
 * Takes back the changes of one undo-journal group and puts the results into words. UndoGroup
 * stops the player and walks the group's changes newest first through UndoChange, which hands each
 * one to the tag, rename or picture undo. Each undo first compares the file's current stamp with
 * the stamps the journal recorded, so a file touched since is left alone and listed. Paths that
 * went back or were rewritten are then applied to the playlist and the loaded file, the group is
 * marked undone and playback resumes. UndoReport, DescribeUndo and UndoQuestion build the text
 * around groups and outcomes.
 */
#include "tags/undo.h"

#include <map>
#include <set>
#include <sstream>

#include "base/files.h"
#include "player/player.h"
#include "tags/file_ops.h"
#include "tags/id3_tag.h"
#include "tags/tag_file.h"

namespace {

// Everything after the last slash or backslash, or the whole path when it has neither:
// "C:\Music/a.mp3" gives "a.mp3".
std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The count picks the singular or plural words; callers pass the list's own size, so 2 paths with
// the changed-since words give "; 2 files changed since: a.mp3, b.mp3".
std::string NamedList(std::size_t count, const char* one, const char* many, const std::vector<std::string>& paths) {
  std::string text = "; " + std::to_string(count) + " " + (count == 1 ? one : many) + ": ";
  for (std::size_t i = 0; i < paths.size(); ++i) text += (i ? ", " : "") + FileNameOf(paths[i]);
  return text;
}

// Runs the tag-header check over bytes already in memory instead of reopening the file.
bool IsMpegAudio(const std::string& bytes) {
  std::istringstream in(bytes, std::ios::binary);
  return CheckTagHeader(in).mpegAudio;
}

// Writes the bytes in place of the file, whole or not at all, and reads them back.
bool PutBack(const std::string& path, const std::string& bytes) {
  std::string written;
  // The read-back comparison turns a short or altered write into failure, which the callers report
  // as not written.
  return files::ReplaceFileContents(path, bytes) && files::ReadWholeFile(path, written) && written == bytes;
}

// Whether the file still is as the change left it. A change without its after-stamp was under
// way when the program stopped: the file is as before it, or as the change left it.
enum class Since { kAsBefore, kAsChanged, kChanged };
// An unreadable stamp counts as changed. With an after-stamp, only an exact match is the changed
// state. Without one, a match with the before-stamp means the change never landed, and any other
// stamp is taken as the change's own result.
Since StateSince(const CUndoChange& change, const std::string& path) {
  CFileStamp now;
  if (!ReadFileStamp(path, now)) return Since::kChanged;
  if (change.hasAfter) return now == change.after ? Since::kAsChanged : Since::kChanged;
  return now == change.before ? Since::kAsBefore : Since::kAsChanged;
}

UndoResult UndoTags(const CUndoChange& change) {
  switch (StateSince(change, change.path)) {
    // Nothing landed, so the change counts as undone without touching the file.
    case Since::kAsBefore: return UndoResult::kUndone;
    case Since::kChanged: return UndoResult::kChangedSince;
    case Since::kAsChanged: break;
  }
  std::string bytes;
  // A file that is no longer MPEG audio is not split and rewritten; it is reported as changed
  // since.
  if (!files::ReadWholeFile(change.path, bytes) || !IsMpegAudio(bytes)) return UndoResult::kChangedSince;
  // The saved leading and trailing tags go around the file's current audio: a saved 1,000-byte
  // version 2 region, the present audio and a saved 128-byte version 1 tag.
  const std::string old = change.v2 + SplitTagRegions(bytes).audio + change.v1;
  // An identical rebuild needs no write.
  if (old == bytes) return UndoResult::kUndone;
  return PutBack(change.path, old) ? UndoResult::kUndone : UndoResult::kNotWritten;
}

UndoResult UndoRename(const CUndoChange& change) {
  CFileStamp atOld, atNew;
  const bool oldTaken = ReadFileStamp(change.path, atOld);
  // Recorded, but the rename never happened (the name was taken, or the program stopped first).
  if (!change.hasAfter && oldTaken && atOld == change.before) return UndoResult::kUndone;
  // A rename keeps the write time, so one under way when the program stopped shows the old stamp.
  const CFileStamp& renamed = change.hasAfter ? change.after : change.before;
  // The file must stand at the new name with the expected stamp: the after-stamp when one was
  // recorded, else the before-stamp.
  if (!ReadFileStamp(change.newPath, atNew) || atNew != renamed) return UndoResult::kChangedSince;
  // Something now holds the old name, so nothing is moved.
  if (oldTaken) return UndoResult::kNameTaken;
  return tagfiles::RenameNoReplace(change.newPath, change.path) ? UndoResult::kUndone : UndoResult::kNameTaken;
}

UndoResult UndoPicture(const CUndoChange& change) {
  switch (StateSince(change, change.path)) {
    case Since::kAsBefore: return UndoResult::kUndone;
    case Since::kChanged: return UndoResult::kChangedSince;
    case Since::kAsChanged: break;
  }
  // A picture change stores the whole old file, so the whole file is written back.
  return PutBack(change.path, change.picture) ? UndoResult::kUndone : UndoResult::kNotWritten;
}

}  // namespace

std::string UndoReport(const CUndoOutcome& outcome) {
  // Each non-empty list adds its own clause, always in the order changed since, names taken, not
  // written.
  std::string text = "Undone " + std::to_string(outcome.undone) + " of " + std::to_string(outcome.total);
  if (!outcome.changedSince.empty()) {
    text += NamedList(outcome.changedSince.size(), "file changed since", "files changed since", outcome.changedSince);
  }
  if (!outcome.nameTaken.empty()) text += NamedList(outcome.nameTaken.size(), "name taken", "names taken", outcome.nameTaken);
  if (!outcome.notWritten.empty()) {
    text += NamedList(outcome.notWritten.size(), "file not written", "files not written", outcome.notWritten);
  }
  return text;
}

// Scans from the vector's end, so the latest group in the journal's order wins; a group without
// recorded changes is skipped.
const CUndoGroup* LastUndoable(const std::vector<CUndoGroup>& groups) {
  for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
    if (!group->undone && !group->changes.empty()) return &*group;
  }
  return nullptr;
}

// Only the newest undoable group is looked at, so an older unfinished run behind a newer group
// gives null.
const CUndoGroup* UnfinishedRun(const std::vector<CUndoGroup>& groups) {
  const CUndoGroup* last = LastUndoable(groups);
  return last && last->IsRun() && !last->finished ? last : nullptr;
}

std::string DescribeUndo(const CUndoGroup& group) {
  const std::string files = std::to_string(group.changes.size()) + (group.changes.size() == 1 ? " file" : " files");
  // The name comes from the first change and is empty for a group without changes.
  const std::string name = group.changes.empty() ? std::string() : FileNameOf(group.changes.front().path);
  switch (group.kind) {
    case UndoGroupKind::kRepair: return "the repair of " + name;
    case UndoGroupKind::kRename: return "the rename of " + name;
    case UndoGroupKind::kRepairAll: return "\"Repair all\" (" + files + ")";
    case UndoGroupKind::kRenameAll: return "\"Rename all\" (" + files + ")";
    case UndoGroupKind::kCoverSave: return "the cover saved over " + name;
  }
  // Reached only for a kind value outside the listed ones.
  return files;
}

std::string UndoQuestion(const CUndoGroup& group) {
  // A group without its end entry gets the interrupted wording; a finished one gets the short
  // question.
  if (!group.finished) {
    return "Corvantis stopped in the middle of " + DescribeUndo(group) +
           ".\nDo you want to undo what it changed?";
  }
  return "Undo " + DescribeUndo(group) + "?";
}

UndoResult UndoChange(const CUndoChange& change) {
  switch (change.kind) {
    case UndoChangeKind::kTags: return UndoTags(change);
    case UndoChangeKind::kRename: return UndoRename(change);
    case UndoChangeKind::kPicture: return UndoPicture(change);
  }
  // A kind outside the three cases counts as not written.
  return UndoResult::kNotWritten;
}

CUndoOutcome UndoGroup(CUndoJournal& journal, const CUndoGroup& group, CPlayer& player, CTagFile& loaded) {
  // Position, play state and output time are read before Stop. The time is taken only when
  // IsPlaying gives 1, so any other nonzero state resumes from zero.
  const std::int32_t position = player.GetListPos();
  const int playing = player.IsPlaying();
  const auto time = static_cast<std::int32_t>(playing == 1 ? player.GetOutputTime() : 0);
  // The player lets go of the files while they are written or renamed.
  player.Stop();
  CUndoOutcome outcome;
  outcome.total = static_cast<int>(group.changes.size());
  std::map<std::string, std::string> movedBack;
  std::set<std::string> rewritten;
  // Newest first, so a file changed twice in one group ends at the state before its first change.
  for (auto change = group.changes.rbegin(); change != group.changes.rend(); ++change) {
    // A renamed file is named by its new path, where it stood before this undo.
    const std::string shown = change->kind == UndoChangeKind::kRename ? change->newPath : change->path;
    switch (UndoChange(*change)) {
      case UndoResult::kUndone:
        ++outcome.undone;
        // movedBack maps each new name to its old one for the playlist pass below; rewritten
        // collects the paths whose tags were restored.
        if (change->kind == UndoChangeKind::kRename) movedBack[change->newPath] = change->path;
        if (change->kind == UndoChangeKind::kTags) rewritten.insert(change->path);
        break;
      case UndoResult::kChangedSince: outcome.changedSince.push_back(shown); break;
      case UndoResult::kNameTaken: outcome.nameTaken.push_back(shown); break;
      case UndoResult::kNotWritten: outcome.notWritten.push_back(shown); break;
    }
  }
  // Delete and insert at the same index keep the list's length and order while it is walked.
  const std::int32_t length = player.GetListLength();
  bool listChanged = false;
  for (std::int32_t i = 0; i < length; ++i) {
    const std::string entry = player.GetPlaylistFile(i);
    const auto moved = movedBack.find(entry);
    if (moved != movedBack.end()) {
      player.DeleteIndex(i);
      player.InsertFile(moved->second, i);
      listChanged = true;
    } else if (rewritten.count(entry)) {
      player.UpdateEntry(entry, i);
    }
  }
  // The saved position is set again only when an entry was swapped.
  if (listChanged && position >= 0) player.SetListPos(position);
  const auto loadedMoved = movedBack.find(loaded.GetPath());
  // The loaded file is read again from its old name when it was renamed back, or from its own path
  // when its tags were restored.
  if (loadedMoved != movedBack.end() || rewritten.count(loaded.GetPath())) {
    const std::string path = loadedMoved != movedBack.end() ? loadedMoved->second : loaded.GetPath();
    loaded.LoadFile(path);
  }
  // The group is marked even when some changes failed, so LastUndoable does not offer it again.
  journal.MarkUndone(group.id);
  // As after a repair: a paused Winamp-interface player (3) plays again from the track's start.
  if (playing != 0) {
    player.Play();
    player.JumpToTime(time);
  }
  return outcome;
}
