// The stand-in player's answers to the Winamp window messages, and its message log.
#include "message_handler.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using standin::MessageHandler;
using standin::PlayerModel;
using standin::State;
using Lines = std::vector<std::string>;

class StandinMessagesTest : public ::testing::Test {
 protected:
  // Every log line the handler writes lands in log_. model_ and log_ are declared before handler_,
  // so they are built before handler_ takes them.
  StandinMessagesTest() : handler_(model_, [this](const std::string& line) { log_.push_back(line); }) {
    model_.Load({"C:\\Music\\Bj\xF6rk - J\xF3ga.mp3", "C:\\Music\\b.mp3", "C:\\Music\\c.mp3"});
  }

  // Builds a 264-byte record: a 260-byte name field, zero-padded, then the index in host byte
  // order at offset 260; a name of 260 bytes or more fills the field with no terminating NUL.
  std::string InsertRecord(const std::string& name, std::int32_t index) {
    std::string record(264, '\0');
    std::memcpy(&record[0], name.data(), std::min<std::size_t>(name.size(), 260));
    std::memcpy(&record[260], &index, sizeof index);
    return record;
  }

  // The track length in milliseconds; 240000 is the 240 that message 105 reports for wparam 1.
  PlayerModel model_{240000};
  Lines log_;
  MessageHandler handler_;
};

// Each MainUser call takes wparam, the message number and the current time, and logs "main user
// <wparam> <message>". Message 124 answers the entry count 3, 125 answers 2 after 121 with wparam
// 2, and the unknown 4242 is logged and answered with 0.
TEST_F(StandinMessagesTest, AnswersTheMainWindowQueries) {
  EXPECT_EQ(handler_.MainUser(0, 124, 0), 3);
  EXPECT_EQ(handler_.MainUser(2, 121, 0), 0);
  EXPECT_EQ(handler_.MainUser(0, 125, 0), 2);
  EXPECT_EQ(handler_.MainUser(0, 104, 0), 0);
  // While stopped, 105 with wparam 0 answers -1, and with wparam 1 the track length in seconds.
  EXPECT_EQ(handler_.MainUser(0, 105, 0), -1);
  EXPECT_EQ(handler_.MainUser(1, 105, 0), 240);
  EXPECT_EQ(handler_.MainUser(0, 4242, 0), 0);
  EXPECT_EQ(log_, (Lines{"main user 0 124", "main user 2 121", "main user 0 125", "main user 0 104",
                         "main user 0 105", "main user 1 105", "main user 0 4242"}));
}

TEST_F(StandinMessagesTest, HandsOutTheFileNameInAFullSizedBuffer) {
  // The answer is the address of the entry's name; wparam is the entry index.
  const auto address = handler_.MainUser(0, 211, 0);
  ASSERT_NE(address, 0);
  const char* answer = reinterpret_cast<const char*>(address);
  EXPECT_EQ(std::string(answer), "C:\\Music\\Bj\xF6rk - J\xF3ga.mp3");
  // The reader takes the whole buffer: everything after the name is zero.
  for (std::size_t i = std::strlen(answer); i < standin::kFileNameAnswerBytes; ++i) ASSERT_EQ(answer[i], 0) << i;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(handler_.MainUser(2, 211, 0))), "C:\\Music\\c.mp3");
  // An index one past the end, and -1 passed as an unsigned value, both answer 0.
  EXPECT_EQ(handler_.MainUser(3, 211, 0), 0);
  EXPECT_EQ(handler_.MainUser(static_cast<std::uintptr_t>(-1), 211, 0), 0);
}

TEST_F(StandinMessagesTest, CanHandOutNamesThatEndWhereTheAreaEnds) {
  char area[64];
  std::memset(area, 'x', sizeof area);
  // After this, names are placed so that each name's NUL is the area's last byte.
  handler_.PutNamesAtEndOf(area, sizeof area);
  const char* answer = reinterpret_cast<const char*>(handler_.MainUser(1, 211, 0));
  // The 14-character name plus its NUL take the last 15 of the 64 bytes, so it starts at area +
  // 49.
  EXPECT_EQ(answer, area + sizeof area - std::strlen("C:\\Music\\b.mp3") - 1);
  EXPECT_EQ(std::string(answer), "C:\\Music\\b.mp3");
  // A name longer than the area keeps its head.
  model_.Load({std::string(100, 'n')});
  answer = reinterpret_cast<const char*>(handler_.MainUser(0, 211, 0));
  EXPECT_EQ(answer, area);
  EXPECT_EQ(std::string(answer), std::string(63, 'n'));
}

// MainCommand stands for a message from another program and is logged as its command number;
// RunCommand is the player's own and is not logged. After pausing at 1000 ms, message 104 answers
// 3 and the output time stays at 1000.
TEST_F(StandinMessagesTest, CarriesOutCommandsAndLogsOnlyThoseOfOtherPrograms) {
  handler_.MainCommand(standin::kPlay, 0, 0);
  EXPECT_EQ(handler_.MainUser(0, 104, 0), 1);
  handler_.RunCommand(standin::kPause, 1000);
  EXPECT_EQ(handler_.MainUser(0, 104, 1000), 3);
  EXPECT_EQ(handler_.MainUser(0, 105, 5000), 1000);
  handler_.MainCommand(standin::kNext, 0, 5000);
  EXPECT_EQ(model_.position(), 1);
  handler_.MainCommand(standin::kPrevious, 0, 5000);
  handler_.MainCommand(standin::kStop, 0, 5000);
  EXPECT_EQ(model_.state(), State::kStopped);
  EXPECT_EQ(log_, (Lines{"main command 40045 0", "main user 0 104", "main user 0 104", "main user 0 105",
                         "main command 40048 0", "main command 40044 0", "main command 40047 0"}));
}

// Message 106 jumps to wparam milliseconds: -1 while stopped and 0 once playing. After jumping to
// 90000 at time 100, the output time at 350 is 90250.
TEST_F(StandinMessagesTest, JumpsToTheGivenMilliseconds) {
  EXPECT_EQ(handler_.MainUser(90000, 106, 0), -1);
  handler_.MainCommand(standin::kPlay, 0, 0);
  EXPECT_EQ(handler_.MainUser(90000, 106, 100), 0);
  EXPECT_EQ(handler_.MainUser(0, 105, 100), 90000);
  EXPECT_EQ(handler_.MainUser(0, 105, 350), 90250);
}

// The 240000 ms track ends, so 10 ms later the player is on entry 1 and 10 ms into it.
TEST_F(StandinMessagesTest, TheTimeGoesOnBetweenMessages) {
  handler_.MainCommand(standin::kPlay, 0, 0);
  EXPECT_EQ(handler_.MainUser(0, 125, 240000 + 10), 1);
  EXPECT_EQ(handler_.MainUser(0, 105, 240000 + 10), 10);
}

// Copy-data 106 inserts the record's name at its index and answers 1; editor message 104 with 0
// deletes entry 0, which leaves the inserted name first and three entries in all. Insertions are
// logged with their id, size, index and name.
TEST_F(StandinMessagesTest, TheEditorInsertsAndDeletes) {
  const std::string name = "C:\\Music\\Caf\xE9.mp3";
  EXPECT_EQ(handler_.EditorCopyData(106, InsertRecord(name, 1), 0), 1);
  EXPECT_EQ(model_.entries()[1], name);
  EXPECT_EQ(handler_.EditorUser(104, 0, 0), 0);
  EXPECT_EQ(model_.entries().front(), name);
  EXPECT_EQ(model_.length(), 3);
  EXPECT_EQ(log_, (Lines{"editor copydata 106 264 1 " + name, "editor user 104 0"}));
}

TEST_F(StandinMessagesTest, TheEditorLogsButIgnoresWhatItDoesNotKnow) {
  // A record one byte short is ignored and logged with its size only.
  EXPECT_EQ(handler_.EditorCopyData(106, std::string(263, 'x'), 0), 0);
  EXPECT_EQ(handler_.EditorCopyData(100, InsertRecord("C:\\x.mp3", 0), 0), 0);
  EXPECT_EQ(handler_.EditorUser(105, 0, 0), 0);
  // Unknown copy-data on the main window is logged with its byte count, which is 8 for "C:\x.mp3";
  // the playlist is unchanged throughout.
  EXPECT_EQ(handler_.MainCopyData(100, "C:\\x.mp3"), 0);
  EXPECT_EQ(model_.length(), 3);
  EXPECT_EQ(log_, (Lines{"editor copydata 106 263", "editor copydata 100 264", "editor user 105 0",
                         "main copydata 100 8"}));
}

TEST_F(StandinMessagesTest, AnInsertedNameEndsAtTheRecordsNameField) {
  std::string record = InsertRecord("", 0);
  // The name is read only from the 260-byte field, so without a NUL it stops before the index
  // bytes.
  std::memset(&record[0], 'y', 260);  // no NUL inside the name field
  EXPECT_EQ(handler_.EditorCopyData(106, record, 0), 1);
  EXPECT_EQ(model_.entries().front(), std::string(260, 'y'));
}

}  // namespace
