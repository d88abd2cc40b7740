#pragma once
// The Winamp window-message interface of the stand-in player: what each message sent to
// its main window or its playlist editor does to the player, and what it answers. Every
// message is written to the log, in the order received, before it is carried out.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "player_model.h"

namespace standin {

// Command ids of the main window's transport buttons.
enum Command : std::uintptr_t {
  kPrevious = 40044,
  kPlay = 40045,
  kPause = 40046,
  kStop = 40047,
  kNext = 40048,
};

// The size of the answer buffer whose address the player hands out for a file name.
inline constexpr std::size_t kFileNameAnswerBytes = 2048;

// Stand-in only: the main window's user message with this code and a number of seconds as
// its argument makes the player stop answering for that long, as a hung player does.
inline constexpr std::intptr_t kHangCode = 9900;

class MessageHandler {
 public:
  using Log = std::function<void(const std::string& line)>;
  MessageHandler(PlayerModel& model, Log log);

  // A command sent by another program ("main command <id> <second parameter>").
  std::intptr_t MainCommand(std::uintptr_t id, std::intptr_t second, std::int64_t now);
  // The player's own buttons: the same commands, not logged.
  void RunCommand(std::uintptr_t id, std::int64_t now);
  // "main user <first> <second>": the code is in the second parameter.
  std::intptr_t MainUser(std::uintptr_t argument, std::intptr_t code, std::int64_t now);
  // "main copydata <kind> <size>": the main window takes no data.
  std::intptr_t MainCopyData(std::uintptr_t kind, std::string_view data);
  // "editor user <first> <second>": the code is in the first parameter.
  std::intptr_t EditorUser(std::uintptr_t code, std::intptr_t argument, std::int64_t now);
  // "editor copydata <kind> <size>", followed by " <index> <name>" for an inserted file.
  std::intptr_t EditorCopyData(std::uintptr_t kind, std::string_view data, std::int64_t now);
  // From now on names are handed out at the end of this area, their NUL its last byte: with
  // unreadable memory after it, a reader that wants more than the name gets nothing.
  void PutNamesAtEndOf(char* area, std::size_t size) {
    nameArea_ = area;
    nameAreaBytes_ = size;
  }

 private:
  std::intptr_t FileNameAnswer(std::intptr_t index);

  PlayerModel& model_;
  Log log_;
  // Other programs read the name out of this buffer, so it always holds the full size.
  char fileName_[kFileNameAnswerBytes] = {};
  char* nameArea_ = nullptr;
  std::size_t nameAreaBytes_ = 0;
};

}  // namespace standin
