/*
 * Keeps reports in a SQLite file through two connections. The writer connection runs every Add
 * inside BEGIN IMMEDIATE and COMMIT under m_writeMutex; the read-only connection answers Top under
 * m_readMutex. Open prepares every statement once, and each is then reused by binding, stepping,
 * resetting and clearing it. Before writing, each Add checks that the path still names the file it
 * opened; if another file stands there, it takes the connections of a freshly opened Store.
 */
#include "store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <utility>

namespace own_server {

namespace {

constexpr char kSchema[] = R"sql(
CREATE TABLE IF NOT EXISTS reports(
  id INTEGER PRIMARY KEY,
  at INTEGER NOT NULL,
  asin TEXT NOT NULL,
  title TEXT NOT NULL,
  artist TEXT NOT NULL,
  preview INTEGER NOT NULL CHECK (preview IN (0, 1)));
CREATE INDEX IF NOT EXISTS reports_by_time ON reports(at, asin, preview);
-- Who counted which album lately: kept for an hour, only for the repeat rule.
CREATE TABLE IF NOT EXISTS recent(
  client TEXT NOT NULL,
  asin TEXT NOT NULL,
  at INTEGER NOT NULL,
  PRIMARY KEY (client, asin)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS recent_by_time ON recent(at);
)sql";

// Takes the (client, album) slot unless it was taken within the hour: one change when it
// counts, none when it does not.
constexpr char kClaim[] =
    "INSERT INTO recent(client, asin, at) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (client, asin) DO UPDATE SET at = excluded.at WHERE recent.at <= excluded.at - ?4";
constexpr char kInsert[] = "INSERT INTO reports(at, asin, title, artist, preview) VALUES (?1, ?2, ?3, ?4, ?5)";
constexpr char kForget[] = "DELETE FROM recent WHERE at <= ?1";
// Title and artist come from the album's latest report (highest id), so a changed title shows once
// it is reported again. cover is 1 when any report in the window had preview 1.
constexpr char kTop[] = R"sql(
WITH top AS (
  SELECT asin, COUNT(*) AS n, MAX(preview) AS cover, MAX(id) AS latest
  FROM reports WHERE at > ?1 GROUP BY asin ORDER BY n DESC, latest DESC LIMIT ?2)
SELECT top.asin, r.title, r.artist, top.n, top.cover
FROM top JOIN reports AS r ON r.id = top.latest
ORDER BY top.n DESC, top.latest DESC
)sql";

bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

bool OpenConnection(const std::string& path, int flags, sqlite3*& db, std::string& error) {
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // sqlite3_open_v2 may return a handle that carries the failure message; a null handle means
    // allocation failed.
    error = db ? sqlite3_errmsg(db) : "out of memory";
    return false;
  }
  // A statement waits up to five seconds for a lock held by another connection before it reports
  // busy.
  sqlite3_busy_timeout(db, 5000);
  return true;
}

bool PrepareOne(sqlite3* db, const char* sql, sqlite3_stmt*& statement, std::string& error) {
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) == SQLITE_OK) return true;
  error = sqlite3_errmsg(db);
  return false;
}

// Runs a statement that returns no rows; leaves it reset and unbound.
bool Step(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  // Reset and clear run whatever the result, so a failed step never leaves the statement mid-run
  // or holding old values for the next use.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE;
}

void BindText(sqlite3_stmt* s, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes at bind time.
  sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

}  // namespace

std::unique_ptr<Store> Store::Open(const std::string& path, std::string& error) {
  std::unique_ptr<Store> store(new Store());
  sqlite3*& w = store->m_writer;
  // A commit returns only once the log is on disk: an acknowledged report survives a crash
  // of the process and of the machine.
  if (!OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, w, error) ||
      !Exec(w, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", error) || !Exec(w, kSchema, error)) {
    error = path + ": " + error;
    return nullptr;
  }
  // The reader opens only after the writer has created the file and schema, because a read-only
  // open cannot create them.
  if (!OpenConnection(path, SQLITE_OPEN_READONLY, store->m_reader, error) || !store->Prepare(error)) {
    error = path + ": " + error;
    return nullptr;
  }
  // FollowTheFile later compares this device and inode to tell whether the path still names the
  // file opened.
  struct stat file{};
  if (stat(path.c_str(), &file) != 0) {
    error = path + ": gone as soon as it was opened";
    return nullptr;
  }
  store->m_path = path;
  store->m_device = file.st_dev;
  store->m_inode = file.st_ino;
  return store;
}

bool Store::FollowTheFile() {
  struct stat file{};
  if (stat(m_path.c_str(), &file) != 0) {
    m_writeError = "the database file " + m_path + " is missing";
    return false;
  }
  if (file.st_dev == m_device && file.st_ino == m_inode) return true;
  std::string error;
  // A complete new Store is opened first, so a failed open leaves the current connections
  // untouched. On success the handles are swapped, and the old ones are closed by other's
  // destructor.
  std::unique_ptr<Store> other = Open(m_path, error);
  if (!other) {
    m_writeError = error;
    return false;
  }
  // Only the reader lock is taken here, because Add already holds m_writeMutex. Top cannot step
  // m_top while it is being replaced.
  std::lock_guard<std::mutex> lock(m_readMutex);
  std::swap(m_writer, other->m_writer);
  std::swap(m_begin, other->m_begin);
  std::swap(m_commit, other->m_commit);
  std::swap(m_rollback, other->m_rollback);
  std::swap(m_claim, other->m_claim);
  std::swap(m_insert, other->m_insert);
  std::swap(m_forget, other->m_forget);
  std::swap(m_reader, other->m_reader);
  std::swap(m_top, other->m_top);
  m_device = other->m_device;
  m_inode = other->m_inode;
  return true;
}

bool Store::Prepare(std::string& error) {
  return PrepareOne(m_writer, "BEGIN IMMEDIATE", m_begin, error) && PrepareOne(m_writer, "COMMIT", m_commit, error) &&
         PrepareOne(m_writer, "ROLLBACK", m_rollback, error) && PrepareOne(m_writer, kClaim, m_claim, error) &&
         PrepareOne(m_writer, kInsert, m_insert, error) && PrepareOne(m_writer, kForget, m_forget, error) &&
         PrepareOne(m_reader, kTop, m_top, error);
}

Store::~Store() {
  for (sqlite3_stmt* s : {m_begin, m_commit, m_rollback, m_claim, m_insert, m_forget, m_top}) sqlite3_finalize(s);
  sqlite3_close(m_reader);
  sqlite3_close(m_writer);
}

bool Store::Add(const std::vector<Submission>& batch, std::vector<bool>& counted) {
  std::lock_guard<std::mutex> lock(m_writeMutex);
  // Every entry starts false, so an early return leaves nothing counted.
  counted.assign(batch.size(), false);
  if (batch.empty()) return true;
  if (!FollowTheFile()) return false;
  if (!Step(m_begin)) {
    m_writeError = sqlite3_errmsg(m_writer);
    return false;
  }
  bool ok = true;
  for (size_t i = 0; ok && i < batch.size(); ++i) {
    const Submission& s = batch[i];
    BindText(m_claim, 1, s.client);
    BindText(m_claim, 2, s.report.asin);
    sqlite3_bind_int64(m_claim, 3, s.at);
    sqlite3_bind_int64(m_claim, 4, kRepeatSeconds);
    ok = Step(m_claim);
    // kClaim changes one row when the slot is new or at least kRepeatSeconds old. A claim at 7200
    // after one at 3600 counts; a claim at 7199 changes nothing, and its report is not inserted.
    counted[i] = ok && sqlite3_changes(m_writer) == 1;
    if (!ok || !counted[i]) continue;
    sqlite3_bind_int64(m_insert, 1, s.at);
    BindText(m_insert, 2, s.report.asin);
    BindText(m_insert, 3, s.report.title);
    BindText(m_insert, 4, s.report.artist);
    sqlite3_bind_int(m_insert, 5, s.report.preview ? 1 : 0);
    ok = Step(m_insert);
  }
  if (ok) {
    // Slots at or before the last submission's time minus kRepeatSeconds are deleted.
    sqlite3_bind_int64(m_forget, 1, batch.back().at - kRepeatSeconds);
    ok = Step(m_forget) && Step(m_commit);
  }
  // Any failure rolls back the whole batch and marks every entry as not counted, so a false return
  // means nothing of the batch was stored.
  if (!ok) {
    m_writeError = sqlite3_errmsg(m_writer);
    Step(m_rollback);
    counted.assign(batch.size(), false);
  } else {
    m_writeError.clear();
  }
  return ok;
}

bool Store::Top(int64_t since, int limit, std::vector<TopEntry>& top) {
  std::lock_guard<std::mutex> lock(m_readMutex);
  top.clear();
  sqlite3_bind_int64(m_top, 1, since);
  sqlite3_bind_int(m_top, 2, limit);
  int rc;
  while ((rc = sqlite3_step(m_top)) == SQLITE_ROW) {
    top.push_back({ColumnText(m_top, 0), ColumnText(m_top, 1), ColumnText(m_top, 2), sqlite3_column_int64(m_top, 3),
                   sqlite3_column_int(m_top, 4) != 0});
  }
  // The loop stops at the first result that is not a row: SQLITE_DONE means the whole list was
  // read, anything else is an error.
  sqlite3_reset(m_top);
  sqlite3_clear_bindings(m_top);
  return rc == SQLITE_DONE;
}

}  // namespace own_server
