/*
 * Keeps the gateway's cached bodies and its ASIN-to-release table in one SQLite connection, and
 * every public method takes m_mutex, so request threads use that connection one at a time. Open
 * must succeed before anything else: it sets WAL and a busy wait, then creates both tables if they
 * are absent. Each call prepares its SQL through the local Statement, which binds strings as blobs
 * and finalises the statement when it leaves scope. Put enforces the size bound: after each write
 * it sums the weights of the entries and deletes rows, least recently used first, until the total
 * is back under m_maxBytes.
 */
#include "cache.h"

#include <sqlite3.h>

#include <vector>

namespace gateway {

namespace {

// A statement for one call, finalised on every path.
class Statement {
 public:
  // A failed prepare leaves m_stmt null. Ok reports that, and Step then returns SQLITE_ERROR
  // without calling into SQLite.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
  ~Statement() { sqlite3_finalize(m_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return m_stmt != nullptr; }
  Statement& Text(int i, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string may end before Step.
    // Strings go in as blobs and are compared byte for byte.
    sqlite3_bind_blob(m_stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Int(int i, int64_t value) {
    sqlite3_bind_int64(m_stmt, i, value);
    return *this;
  }
  int Step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
  std::string Column(int i) {
    const void* data = sqlite3_column_blob(m_stmt, i);
    // SQLite gives a null pointer for a zero-length blob, so an empty stored body, such as a cover
    // kept as none, reads back as "".
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(sqlite3_column_bytes(m_stmt, i))) : "";
  }
  int64_t ColumnInt(int i) { return sqlite3_column_int64(m_stmt, i); }

 private:
  sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace

std::unique_ptr<Cache> Cache::Open(const std::string& path, int64_t maxBytes, std::string& error) {
  std::unique_ptr<Cache> cache(new Cache());
  cache->m_maxBytes = maxBytes;
  // sqlite3_open can hand back a handle even when it fails; returning nullptr destroys cache, and
  // its destructor closes that handle.
  if (sqlite3_open(path.c_str(), &cache->m_db) != SQLITE_OK) {
    error = "cannot open " + path + ": " + (cache->m_db ? sqlite3_errmsg(cache->m_db) : "out of memory");
    return nullptr;
  }
  // Waits up to 5000 ms for a lock held by another connection before a statement fails as busy.
  sqlite3_busy_timeout(cache->m_db, 5000);
  const bool ready = cache->Exec("PRAGMA journal_mode=WAL") && cache->Exec("PRAGMA synchronous=NORMAL") &&
                     cache->Exec("CREATE TABLE IF NOT EXISTS entries (kind TEXT NOT NULL, key TEXT NOT NULL, body BLOB NOT NULL,"
                                 " expires INTEGER NOT NULL, used INTEGER NOT NULL, PRIMARY KEY (kind, key))") &&
                     cache->Exec("CREATE INDEX IF NOT EXISTS entries_used ON entries (used)") &&
                     cache->Exec("CREATE TABLE IF NOT EXISTS asins (asin TEXT PRIMARY KEY, release TEXT NOT NULL,"
                                 " front INTEGER NOT NULL)");
  if (!ready) {
    error = "cannot prepare " + path + ": " + sqlite3_errmsg(cache->m_db);
    return nullptr;
  }
  return cache;
}

Cache::~Cache() { sqlite3_close(m_db); }

bool Cache::Exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool Cache::Get(const std::string& kind, const std::string& key, int64_t now, std::string& body) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Statement read(m_db, "SELECT body FROM entries WHERE kind = ?1 AND key = ?2 AND expires > ?3");
  // Expiry is strict: an entry put at 1000 with lifetime 60 expires at 1060, so Get finds it at
  // 1059 but not at 1060. Expired rows stay in the table until they are replaced or evicted.
  if (read.Text(1, kind).Text(2, key).Int(3, now).Step() != SQLITE_ROW) return false;
  body = read.Column(0);
  // Recording now as used moves the entry to the back of Put's eviction order.
  Statement touch(m_db, "UPDATE entries SET used = ?3 WHERE kind = ?1 AND key = ?2");
  touch.Text(1, kind).Text(2, key).Int(3, now).Step();
  return true;
}

bool Cache::Put(const std::string& kind, const std::string& key, const std::string& body, int64_t now, int64_t lifetime) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Statement write(m_db, "INSERT OR REPLACE INTO entries (kind, key, body, expires, used) VALUES (?1, ?2, ?3, ?4, ?5)");
  if (write.Text(1, kind).Text(2, key).Text(3, body).Int(4, now + lifetime).Int(5, now).Step() != SQLITE_DONE) return false;
  // Least used first; the entry just written goes last, as it is the newest.
  Statement size(m_db, "SELECT COALESCE(SUM(LENGTH(body) + LENGTH(key) + 64), 0) FROM entries");
  // An entry weighs its body length plus its key length plus 64. Example: bound 100 with weights
  // 60, 50 and 30 in eviction order gives excess 40; the 60 row is dropped, excess becomes -20 and
  // the loop stops. A new entry heavier than the bound on its own can be dropped too, and Put
  // still returns true.
  int64_t excess = size.Step() == SQLITE_ROW ? size.ColumnInt(0) - m_maxBytes : 0;
  if (excess <= 0) return true;
  std::vector<int64_t> dropped;
  // Rows with the same used time go in order of earlier expiry. All row ids are gathered before
  // any delete runs.
  Statement oldest(m_db, "SELECT rowid, LENGTH(body) + LENGTH(key) + 64 FROM entries ORDER BY used, expires");
  while (excess > 0 && oldest.Step() == SQLITE_ROW) {
    dropped.push_back(oldest.ColumnInt(0));
    excess -= oldest.ColumnInt(1);
  }
  for (const int64_t rowid : dropped) {
    Statement drop(m_db, "DELETE FROM entries WHERE rowid = ?1");
    drop.Int(1, rowid).Step();
  }
  return true;
}

void Cache::Forget(const std::string& kind, const std::string& key) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Statement drop(m_db, "DELETE FROM entries WHERE kind = ?1 AND key = ?2");
  drop.Text(1, kind).Text(2, key).Step();
}

// Uses the same weight as Put. Returns 0 for an empty table (COALESCE) or when the query fails.
int64_t Cache::Bytes() {
  std::lock_guard<std::mutex> lock(m_mutex);
  Statement size(m_db, "SELECT COALESCE(SUM(LENGTH(body) + LENGTH(key) + 64), 0) FROM entries");
  return size.Step() == SQLITE_ROW ? size.ColumnInt(0) : 0;
}

// One transaction for the whole call: a failing row rolls back every row. INSERT OR REPLACE lets a
// later fetch point an ASIN at another release or cover flag.
bool Cache::PutAsins(const std::vector<AsinEntry>& entries) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!Exec("BEGIN")) return false;
  for (const AsinEntry& e : entries) {
    Statement write(m_db, "INSERT OR REPLACE INTO asins (asin, release, front) VALUES (?1, ?2, ?3)");
    if (write.Text(1, e.asin).Text(2, e.releaseId).Int(3, e.frontCover ? 1 : 0).Step() != SQLITE_DONE) {
      Exec("ROLLBACK");
      return false;
    }
  }
  return Exec("COMMIT");
}

bool Cache::FindAsin(const std::string& asin, AsinEntry& entry) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Statement read(m_db, "SELECT release, front FROM asins WHERE asin = ?1");
  if (read.Text(1, asin).Step() != SQLITE_ROW) return false;
  // front is stored as 0 or 1.
  entry = {asin, read.Column(0), read.ColumnInt(1) != 0};
  return true;
}

}  // namespace gateway
