/*
 * Turns each Winamp-style window message into a log line, a change to the PlayerModel and the
 * number the sender gets back. Each entry point except RunCommand logs before it touches the
 * model, and each one that reads or changes the model calls Advance first, so the answer reflects
 * tracks that have already ended. RunCommand is shared by MainCommand and the player's own
 * buttons. A file name is answered with an address: either the fixed fileName_ buffer or, after
 * PutNamesAtEndOf, the tail of the given area.
 */
#include "message_handler.h"

#include <algorithm>
#include <cstring>

namespace standin {
namespace {

// Codes of the main window's user message.
constexpr std::intptr_t kIsPlaying = 104;
constexpr std::intptr_t kGetOutputTime = 105;
constexpr std::intptr_t kJumpToTime = 106;
constexpr std::intptr_t kSetListPos = 121;
constexpr std::intptr_t kGetListLength = 124;
constexpr std::intptr_t kGetListPos = 125;
constexpr std::intptr_t kGetPlaylistFile = 211;

// Codes of the playlist editor.
constexpr std::uintptr_t kEditorDeleteIndex = 104;
constexpr std::uintptr_t kEditorInsertFile = 106;
// The inserted file's record: a NUL-terminated name of 260 bytes, then a 32-bit index.
constexpr std::size_t kRecordNameBytes = 260;
// 264 bytes in all; a shorter insert record is only logged.
constexpr std::size_t kRecordBytes = kRecordNameBytes + sizeof(std::int32_t);

// Builds a log line such as "main user 1 105" from Line("main", "user", 1, 105).
std::string Line(const char* window, const char* kind, std::uintmax_t first, std::intmax_t second) {
  return std::string(window) + ' ' + kind + ' ' + std::to_string(first) + ' ' + std::to_string(second);
}

}  // namespace

MessageHandler::MessageHandler(PlayerModel& model, Log log) : model_(model), log_(std::move(log)) {}

// The answer is 0 whatever the command; the second parameter only reaches the log.
std::intptr_t MessageHandler::MainCommand(std::uintptr_t id, std::intptr_t second, std::int64_t now) {
  log_(Line("main", "command", id, second));
  RunCommand(id, now);
  return 0;
}

// Advancing first means Next or Previous moves from the entry actually playing now, not one that
// ended before the message came. Unknown ids only advance the clock.
void MessageHandler::RunCommand(std::uintptr_t id, std::int64_t now) {
  model_.Advance(now);
  switch (id) {
    case kPrevious:
      model_.Previous(now);
      break;
    case kPlay:
      model_.Play(now);
      break;
    case kPause:
      model_.Pause(now);
      break;
    case kStop:
      model_.Stop();
      break;
    case kNext:
      model_.Next(now);
      break;
    default:
      break;
  }
}

// value reinterprets the unsigned argument as signed, so a negative time or index reaches JumpTo
// or SetPosition as negative and is rejected there. kIsPlaying answers the State numbers 0, 1 or
// 3.
std::intptr_t MessageHandler::MainUser(std::uintptr_t argument, std::intptr_t code, std::int64_t now) {
  log_(Line("main", "user", argument, code));
  model_.Advance(now);
  const auto value = static_cast<std::intptr_t>(argument);
  switch (code) {
    case kIsPlaying:
      return static_cast<std::intptr_t>(model_.state());
    case kGetOutputTime:
      // 1 asks for the track's length in seconds instead.
      if (argument == 1) return model_.length() ? model_.trackMilliseconds() / 1000 : -1;
      // Any other argument gives milliseconds into the track, or -1 when stopped; with 240 s
      // tracks, argument 1 gives 240000 / 1000 = 240.
      return model_.OutputTime(now);
    case kJumpToTime:
      return model_.JumpTo(value, now);
    case kSetListPos:
      // A rejected index leaves the position as it was; the answer is 0 either way.
      model_.SetPosition(static_cast<int>(value), now);
      return 0;
    case kGetListLength:
      return model_.length();
    case kGetListPos:
      return model_.position();
    case kGetPlaylistFile:
      return FileNameAnswer(value);
    default:
      return 0;
  }
}

// An index outside the playlist answers 0, a null address. In the name area the name is placed so
// its NUL is the last byte: with 4096 bytes and a 10-byte path it starts at 4096 - 10 - 1 = 4085
// and the NUL lands on 4095; longer paths are cut to size - 1 bytes.
std::intptr_t MessageHandler::FileNameAnswer(std::intptr_t index) {
  if (index < 0 || index >= model_.length()) return 0;
  const std::string& path = model_.entries()[static_cast<std::size_t>(index)];
  if (nameArea_) {
    const std::size_t length = std::min(path.size(), nameAreaBytes_ - 1);
    char* name = nameArea_ + nameAreaBytes_ - length - 1;
    std::memcpy(name, path.data(), length);
    name[length] = '\0';
    return reinterpret_cast<std::intptr_t>(name);
  }
  // Clearing the whole buffer leaves no tail of an earlier, longer name; paths are cut to 2047
  // bytes. Each request overwrites the same storage, so an address stays meaningful only until the
  // next name request.
  std::memset(fileName_, 0, sizeof fileName_);
  std::memcpy(fileName_, path.data(), std::min(path.size(), sizeof fileName_ - 1));
  return reinterpret_cast<std::intptr_t>(fileName_);
}

// Only the kind and size are logged; the bytes are ignored and the answer is 0.
std::intptr_t MessageHandler::MainCopyData(std::uintptr_t kind, std::string_view data) {
  log_(Line("main", "copydata", kind, static_cast<std::intmax_t>(data.size())));
  return 0;
}

// Only the delete code acts; a rejected index is ignored and every code answers 0.
std::intptr_t MessageHandler::EditorUser(std::uintptr_t code, std::intptr_t argument, std::int64_t now) {
  log_(Line("editor", "user", code, argument));
  model_.Advance(now);
  if (code == kEditorDeleteIndex) model_.Delete(static_cast<int>(argument));
  return 0;
}

// Other kinds, or records shorter than kRecordBytes, are logged with kind and size only and answer
// 0.
std::intptr_t MessageHandler::EditorCopyData(std::uintptr_t kind, std::string_view data, std::int64_t now) {
  std::string line = Line("editor", "copydata", kind, static_cast<std::intmax_t>(data.size()));
  if (kind != kEditorInsertFile || data.size() < kRecordBytes) {
    log_(line);
    return 0;
  }
  // The name runs to the first NUL within the 260 name bytes, or over all 260 when none is there.
  const std::string name(data.data(), std::find(data.data(), data.data() + kRecordNameBytes, '\0'));
  std::int32_t index = 0;
  // Copied rather than cast because the index sits at an offset the data need not align; it is
  // read in host byte order.
  std::memcpy(&index, data.data() + kRecordNameBytes, sizeof index);
  log_(line + ' ' + std::to_string(index) + ' ' + name);
  model_.Advance(now);
  // Insert appends for an index outside 0..length; only a record taken this way answers 1.
  model_.Insert(index, name);
  return 1;
}

}  // namespace standin
