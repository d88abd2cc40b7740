#pragma once
// The program's own web server: its paths below the configured base.
//   misc/version2   the bare release text (four characters, no line break)
//   download.php    the download page
//   top20_add.php   stores one played-title report (400 and nothing stored unless valid)
//   buy_music.php   redirects to the store's product page of the album
//   top20.php       the albums reported most in the last seven days; top20.json the same
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>

#include "config.h"
#include "store.h"
#include "top_cache.h"
#include "writer.h"

namespace httplib {
class Server;
}

namespace own_server {

inline constexpr int64_t kTopSeconds = 7 * 24 * 3600;
inline constexpr int kTopAlbums = 20;

// Seconds since 1970; tests move it.
using Clock = std::function<int64_t()>;
int64_t SystemSeconds();

class OwnServer {
 public:
  OwnServer(Config config, Store& store, Clock clock = SystemSeconds);
  ~OwnServer();

  // False when the configured access log cannot be opened.
  bool LogReady() const { return m_config.accessLog.empty() || m_log != nullptr; }
  // Binds to the configured address and port (0: any free port); the port, or -1.
  int Bind();
  // Serves until Stop; false when it could not serve.
  bool Listen();
  // From any thread.
  void Stop();

 private:
  void Route();
  void Log(const std::string& method, const std::string& target, int status);
  // A line for the operator: on standard error and in the access log.
  void Note(const std::string& what);
  void WriteLog(const std::string& text);

  const Config m_config;
  Store& m_store;
  const Clock m_clock;
  ReportWriter m_writer;
  TopCache m_top;
  std::unique_ptr<httplib::Server> m_server;  // after the writer: its handlers use it
  int m_nPort = -1;
  std::mutex m_logMutex;
  std::FILE* m_log = nullptr;
};

}  // namespace own_server
