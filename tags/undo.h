#pragma once
// Taking back the last group of the undo journal: one repair, rename or cover Save, or a whole
// run over the playlist. Only what the journal saw last is put back: a file changed since by
// anything else is left alone and named in the report, and a name goes back only when it is
// free.
#include <cstdint>
#include <string>
#include <vector>

#include "tags/undo_journal.h"

class CPlayer;
class CTagFile;

inline constexpr const char* kNothingToUndo = "Nothing to undo";

enum class UndoResult { kUndone, kChangedSince, kNameTaken, kNotWritten };

// What an undo did with each change of its group.
struct CUndoOutcome {
  int undone = 0;
  int total = 0;
  std::vector<std::string> changedSince;
  std::vector<std::string> nameTaken;
  std::vector<std::string> notWritten;
};

// "Undone 38 of 40; 2 files changed since: a.mp3, b.mp3", with the names taken and the files
// that could not be written named the same way.
std::string UndoReport(const CUndoOutcome& outcome);

// The newest group not yet taken back; null when there is none.
const CUndoGroup* LastUndoable(const std::vector<CUndoGroup>& groups);
// The newest group is a run the program did not live to finish, and not taken back.
const CUndoGroup* UnfinishedRun(const std::vector<CUndoGroup>& groups);
// What the group changed, for the question before an undo and for its report:
// "the repair of Song.mp3", "\"Repair all\" (40 files)".
std::string DescribeUndo(const CUndoGroup& group);
// The question before taking back a run, or a group left unfinished by a crash.
std::string UndoQuestion(const CUndoGroup& group);

// Puts back one change: tags byte for byte (only into MPEG audio, read back after writing), a
// name into its old place when that is free, a picture whole.
UndoResult UndoChange(const CUndoChange& change);

// Takes back the group, newest change first, while the player lets go of the files; playlist
// entries of renamed files point to the old names again, at their places, the entries of
// rewritten files are updated, and the player plays on as a repair leaves it. The loaded file
// follows its name back and is read again. The group is marked taken back.
CUndoOutcome UndoGroup(CUndoJournal& journal, const CUndoGroup& group, CPlayer& player, CTagFile& loaded);
