/*
 * Drives a Winamp-interface player with synchronous window messages. Find stores the main window
 * and the playlist editor window. Every other call sends to one of those handles through Command,
 * User or SendMessageA directly, and answers 0 or an empty path when the handle it needs is null,
 * so nothing reaches the player until Find has run. Playlist names come back as addresses inside
 * the player's process, so GetPlaylistFile opens that process and copies the text out.
 */
#include "player/winamp_win.h"

#include <cstring>

namespace {

constexpr WPARAM kCommandPrevious = 40044;
constexpr WPARAM kCommandPlay = 40045;
constexpr WPARAM kCommandStop = 40047;
constexpr WPARAM kCommandNext = 40048;

constexpr LPARAM kIsPlaying = 104;
constexpr LPARAM kGetOutputTime = 105;
constexpr LPARAM kJumpToTime = 106;
constexpr LPARAM kSetListPos = 121;
constexpr LPARAM kGetListLength = 124;
constexpr LPARAM kGetListPos = 125;
constexpr LPARAM kGetPlaylistFile = 211;
// UpdateEntry sends these in this order, each with a zero argument.
constexpr LPARAM kUpdateEntrySteps[] = {243, 3002, 247};

// Playlist editor: the code travels in the first parameter.
constexpr WPARAM kEditorDeleteIndex = 104;
// This code goes in the COPYDATASTRUCT's dwData field, and WM_COPYDATA carries the record into the
// player's process.
constexpr ULONG_PTR kEditorInsertFile = 106;

constexpr std::size_t kFileNameBytes = 260;
constexpr SIZE_T kPathReadBytes = 2048;

// The record the playlist editor takes with an inserted file.
struct InsertRecord {
  char fileName[kFileNameBytes];
  std::int32_t index;
};
static_assert(sizeof(InsertRecord) == 264, "the player expects a 264-byte record");

}  // namespace

std::intptr_t CWinamp::Command(WPARAM id) {
  if (!m_hMain) return 0;
  return SendMessageA(m_hMain, WM_COMMAND, id, 0);
}

std::intptr_t CWinamp::User(WPARAM argument, LPARAM code) {
  if (!m_hMain) return 0;
  return SendMessageA(m_hMain, WM_USER, argument, code);
}

std::intptr_t CWinamp::Play() { return Command(kCommandPlay); }
std::intptr_t CWinamp::Stop() { return Command(kCommandStop); }
std::intptr_t CWinamp::Next() { return Command(kCommandNext); }
std::intptr_t CWinamp::Previous() { return Command(kCommandPrevious); }

std::intptr_t CWinamp::JumpToTime(std::int32_t milliseconds) {
  if (!m_hMain) return 0;
  const WPARAM position = static_cast<WPARAM>(milliseconds);
  User(position, kJumpToTime);
  User(position, kJumpToTime);
  User(position, kJumpToTime);
  return User(position, kJumpToTime);
}

std::intptr_t CWinamp::GetOutputTime() { return User(0, kGetOutputTime); }

int CWinamp::UpdateEntry(const std::string&, std::int32_t) {
  if (!m_hMain) return 0;
  for (LPARAM step : kUpdateEntrySteps) User(0, step);
  return 1;
}

int CWinamp::IsPlaying() { return static_cast<int>(User(0, kIsPlaying)); }

std::string CWinamp::GetPlaylistFile(std::int32_t index) {
  if (!m_hMain) return {};
  DWORD processId = 0;
  GetWindowThreadProcessId(m_hMain, &processId);
  // Reading the name needs no more than these rights.
  HANDLE process = OpenProcess(PROCESS_VM_READ | PROCESS_QUERY_INFORMATION, FALSE, processId);
  // The answer is an address in the player's address space, not this one, hence the read below.
  const std::intptr_t address = User(static_cast<WPARAM>(index), kGetPlaylistFile);
  char buffer[kPathReadBytes];
  SIZE_T read = 0;
  // A short read counts as failure: all 2048 bytes must be copied, and the name ends at the first
  // NUL or at the end of the buffer.
  const bool ok = process && address &&
                  ReadProcessMemory(process, reinterpret_cast<LPCVOID>(address), buffer, sizeof buffer, &read) &&
                  read == sizeof buffer;
  if (process) CloseHandle(process);
  if (!ok) return {};
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

int CWinamp::Find() {
  // Both handles are replaced on every call, so once the player has closed they become null and
  // later calls answer 0.
  m_hMain = FindWindowA("Winamp v1.x", nullptr);
  m_hPlaylist = FindWindowA("Winamp PE", nullptr);
  return m_hMain ? 1 : 0;
}

std::intptr_t CWinamp::InsertFile(const std::string& path, std::int32_t index) {
  // Example: a 259-character path fits with its terminator in the 260-byte field, while 260
  // characters is refused. The value-initialised record supplies the terminator.
  if (!m_hPlaylist || path.size() >= kFileNameBytes) return 0;
  InsertRecord record{};
  std::memcpy(record.fileName, path.data(), path.size());
  record.index = index;
  COPYDATASTRUCT data{kEditorInsertFile, sizeof record, &record};
  return SendMessageA(m_hPlaylist, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

std::intptr_t CWinamp::DeleteIndex(std::int32_t index) {
  if (!m_hPlaylist) return 0;
  // Here the index travels in the second parameter and is sign-extended into LPARAM.
  return SendMessageA(m_hPlaylist, WM_USER, kEditorDeleteIndex, index);
}

std::int32_t CWinamp::GetListPos() { return static_cast<std::int32_t>(User(0, kGetListPos)); }

std::intptr_t CWinamp::SetListPos(std::int32_t index) { return User(static_cast<WPARAM>(index), kSetListPos); }

std::int32_t CWinamp::GetListLength() { return static_cast<std::int32_t>(User(0, kGetListLength)); }
