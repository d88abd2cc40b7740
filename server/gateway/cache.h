#pragma once
// The gateway's cache on disk (SQLite, WAL): entries by kind and key with their own lifetime,
// dropped least recently used first when the whole passes its size bound; and which release
// each ASIN it gave out stands for, so that a picture address leads to its cover.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace gateway {

struct AsinEntry {
  std::string asin;
  std::string releaseId;
  bool frontCover = false;
};

class Cache {
 public:
  // Opens or creates the database; nullptr with the reason.
  static std::unique_ptr<Cache> Open(const std::string& path, int64_t maxBytes, std::string& error);
  ~Cache();
  Cache(const Cache&) = delete;
  Cache& operator=(const Cache&) = delete;

  // The body of an entry not expired at `now` (seconds since 1970); marks it used.
  bool Get(const std::string& kind, const std::string& key, int64_t now, std::string& body);
  // Stores (replaces) an entry, then drops the least recently used ones while the entries
  // weigh more than the bound. False when the database refused the write.
  bool Put(const std::string& kind, const std::string& key, const std::string& body, int64_t now, int64_t lifetime);
  void Forget(const std::string& kind, const std::string& key);
  int64_t Bytes();

  bool PutAsins(const std::vector<AsinEntry>& entries);
  bool FindAsin(const std::string& asin, AsinEntry& entry);

 private:
  Cache() = default;
  bool Exec(const char* sql);

  std::mutex m_mutex;
  sqlite3* m_db = nullptr;
  int64_t m_maxBytes = 0;
};

}  // namespace gateway
