#pragma once
// A stand-in for the MusicBrainz web service (version 2, JSON) and the Cover Art Archive on
// loopback, serving the real answers of ../shared/testdata/musicbrainz in place. The answers
// a gateway asks for that the data holds no file of are assembled from those files (see
// fixture.cpp, Assemble): the artist search, the browse of an artist's releases and of its
// release groups (whose ratings are invented: the data has none), and the covers.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace standin {

// What a test can ask of the next answers:
//   503, 429  that status with "Retry-After: <retryAfter>"
//   cut       the head announces the whole body, the connection closes after half of it
//   slow      the answer after `delayMs`
//   invalid   "200 OK" with a document that is not JSON
struct MbFault {
  std::string mode;
  int count = 1;
  std::string match;  // part of the target, "" for any request
  int retryAfter = 1;
  int delayMs = 3000;
};

struct MbReceived {
  std::chrono::steady_clock::time_point at;
  std::string method;
  std::string target;
  std::string userAgent;
};

class MusicBrainzFixture {
 public:
  // dataDir: the folder holding ws2-json/. logPath: one line per request ("" for none).
  MusicBrainzFixture(const std::string& dataDir, std::string logPath = "");
  ~MusicBrainzFixture();

  // False when the data folder could not be read.
  bool Loaded() const { return !m_artists.empty(); }
  // Binds to the address and port (0: a free port); the port, or -1.
  int Bind(const std::string& host, int port);
  // Serves until Stop; false when it could not serve.
  bool Listen();
  // From any thread; slow answers end at once.
  void Stop();

  void AddFault(MbFault fault);
  // Clears the faults and the requests received.
  void Reset();
  // Every request received (control requests aside), in order.
  std::vector<MbReceived> Received();

 private:
  struct Reply {
    Reply(int s, std::string b, std::string type = "application/json", std::string where = "")
        : status(s), body(std::move(b)), contentType(std::move(type)), location(std::move(where)) {}
    int status;
    std::string body;
    std::string contentType;
    std::string location;
  };

  void Assemble(const std::string& dataDir);
  void AddRelease(nlohmann::json release);
  void Route();
  Reply Answer(const httplib::Request& req);
  Reply SearchArtists(const httplib::Request& req);
  Reply BrowseReleases(const httplib::Request& req);
  Reply BrowseGroups(const httplib::Request& req);
  Reply Cover(const httplib::Request& req);
  void Deliver(const httplib::Request& req, httplib::Response& res, Reply reply);
  bool WaitUnlessStopping(int milliseconds);

  std::map<std::string, nlohmann::json> m_artists;  // by MBID: id, name, sort-name
  std::vector<nlohmann::json> m_releases;           // with their release group and credit
  std::string m_logPath;
  std::unique_ptr<httplib::Server> m_server;
  int m_nPort = -1;

  std::mutex m_mutex;  // guards the members below and the log file
  std::condition_variable m_stopping;
  bool m_bStopping = false;
  std::deque<MbFault> m_faults;
  std::vector<MbReceived> m_received;
};

}  // namespace standin
