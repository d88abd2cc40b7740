#pragma once
// The reports on disk: SQLite in WAL mode, every statement prepared. One connection writes
// (only the report writer uses it), another reads, so a top-20 page never waits for a commit.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "report.h"

struct sqlite3;
struct sqlite3_stmt;

namespace own_server {

// A client counts once per album within this many seconds.
inline constexpr int64_t kRepeatSeconds = 3600;

struct Submission {
  Report report;
  std::string client;  // the peer's address
  int64_t at = 0;      // seconds since 1970
};

struct TopEntry {
  std::string asin;
  std::string title;   // of the album's latest report
  std::string artist;
  int64_t count = 0;
  bool cover = false;  // some report said a cover picture exists
};

class Store {
 public:
  // Opens or creates the database; nullptr with the reason.
  static std::unique_ptr<Store> Open(const std::string& path, std::string& error);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Stores the batch in one transaction, committed to disk before this returns true.
  // counted[i] is false for a client that already counted that album within kRepeatSeconds.
  // On false nothing of the batch is stored.
  bool Add(const std::vector<Submission>& batch, std::vector<bool>& counted);
  // The albums counted most after `since`, most first (ties: the latest reported first).
  bool Top(int64_t since, int limit, std::vector<TopEntry>& top);
  // Why the last Add failed; "" after one that succeeded. From the thread that adds.
  const std::string& WriteError() const { return m_writeError; }

 private:
  Store() = default;
  bool Prepare(std::string& error);
  // Reports are stored only in the file the path names: a database file deleted while the
  // server runs would take every later report with it. A file put back at the path (a
  // restored copy) is opened in its place.
  bool FollowTheFile();

  std::string m_path;
  uint64_t m_device = 0, m_inode = 0;  // of the file opened
  std::string m_writeError;

  std::mutex m_writeMutex;
  sqlite3* m_writer = nullptr;
  sqlite3_stmt* m_begin = nullptr;
  sqlite3_stmt* m_commit = nullptr;
  sqlite3_stmt* m_rollback = nullptr;
  sqlite3_stmt* m_claim = nullptr;
  sqlite3_stmt* m_insert = nullptr;
  sqlite3_stmt* m_forget = nullptr;

  std::mutex m_readMutex;
  sqlite3* m_reader = nullptr;
  sqlite3_stmt* m_top = nullptr;
};

}  // namespace own_server
