// The stand-in server over HTTP on loopback: its addresses, the faults a test can ask for and
// the request log.
#include <gtest/gtest.h>
#include <httplib.h>

#include <sstream>
#include <thread>

#include "answers.h"
#include "pictures.h"
#include "server.h"
#include "tests/support/accepted_sockets.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::ReadFileBytes;

// The same query as the argument list in AnswersQueriesAndPicturesByGetAndPost, with the space in
// the artist sent as %20.
constexpr char kQuery[] = "/onca/xml3?t=corvantis03-20&dev-t=XBRW7TT3QHNMU&f=xml&mode=music&type=heavy&ArtistSearch=pink%20floyd&page=1";
constexpr char kPicture[] = "/images/P/B0CV020003.01.MZZZZZZZ.jpg";

class CatalogueServerTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, not in list order, so m_dir and m_catalogue exist
  // before m_server takes the log path and the catalogue.
  CatalogueServerTest()
      : m_catalogue(standin::Catalogue::FromFile(CATALOGUE_DATA)),
        m_server(m_catalogue, m_dir.File("requests.log"), 2) {
    // Port 0 lets the system choose a free port. Bind returns that port, or -1 when the port is
    // taken, as BusyPortIsRefused shows.
    m_nPort = m_server.Bind("127.0.0.1", 0);
    EXPECT_GT(m_nPort, 0);
    m_thread = std::thread([this] { m_server.Listen(); });
    // Listen runs on its own thread, so the fixture polls the reset address until the server
    // answers: up to 500 times, 10 ms apart, about five seconds. The reset also leaves the faults
    // and the log empty for each test.
    for (int i = 0; i < 500 && !Client().Get("/_control/reset"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~CatalogueServerTest() override {
    // Stop must come before join, or join would wait on a Listen that never returns.
    m_server.Stop();
    m_thread.join();
  }

  // Each call makes a fresh client with a ten-second read timeout, so a test can change one
  // client's settings without touching others.
  httplib::Client Client() const {
    httplib::Client c("127.0.0.1", m_nPort);
    c.set_read_timeout(10);
    return c;
  }
  std::vector<std::string> LogLines() const {
    // The whole log is read at once and split at newlines, one request per line.
    std::istringstream in(ReadFileBytes(m_dir.File("requests.log")));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  testing_support::TempDir m_dir;
  standin::Catalogue m_catalogue;
  standin::CatalogueServer m_server;
  int m_nPort = -1;
  std::thread m_thread;
};

TEST_F(CatalogueServerTest, AnswersQueriesAndPicturesByGetAndPost) {
  httplib::Client c = Client();
  const auto answer = c.Get(kQuery, {{"User-Agent", "Corvantis"}});
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  const standin::QueryArgs args = {{"t", "corvantis03-20"}, {"dev-t", "XBRW7TT3QHNMU"}, {"f", "xml"}, {"mode", "music"},
                                    {"type", "heavy"}, {"ArtistSearch", "pink floyd"}, {"page", "1"}};
  // The server's body must equal the answer built directly with the bound port in the host, so the
  // host comes from the address actually used.
  EXPECT_EQ(answer->body,
            standin::AnswerCatalogueQuery(m_catalogue, args, {"127.0.0.1:" + std::to_string(m_nPort), "Corvantis"}));

  const std::string picture = standin::PictureForName(m_catalogue, "B0CV020003.01.MZZZZZZZ.jpg");
  for (const bool post : {false, true}) {
    const auto got = post ? c.Post(kPicture) : c.Get(kPicture);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, picture);
    // The reply is a PNG with the matching content type, even though the requested name ends in
    // .jpg.
    EXPECT_EQ(got->get_header_value("Content-Type"), "image/png");
  }
}

TEST_F(CatalogueServerTest, AcceptedConnectionsSendWithoutDelay) {
  // A page and a picture on one kept-alive connection, as the program fetches them.
  httplib::Client c = Client();
  c.set_keep_alive(true);
  ASSERT_TRUE(c.Get(kQuery));
  ASSERT_TRUE(c.Post(kPicture));
  // Earlier connections of the fixture may not have been closed on the server's side yet.
  const std::vector<bool> noDelay = testing_support::NoDelayOfAcceptedConnections(m_nPort);
  // At least the kept-alive connection must be reported, and every reported connection must have
  // the option on.
  ASSERT_FALSE(noDelay.empty()) << "the kept-alive connection";
  for (const bool on : noDelay) EXPECT_TRUE(on);
}

TEST_F(CatalogueServerTest, BusyPortIsRefused) {
  standin::CatalogueServer second(m_catalogue, "");
  // Binding a port the fixture's server already holds fails with -1.
  EXPECT_EQ(second.Bind("127.0.0.1", m_nPort), -1);
}

TEST_F(CatalogueServerTest, FaultAskedForInTheQueryChangesThatAnswerOnly) {
  httplib::Client c = Client();
  const std::string whole = c.Get(kPicture)->body;
  struct Case {
    const char* fault;
    int status;  // 0: the transfer fails
    const char* bodyStart;
  };
  for (const Case& k : {Case{"html", 500, "<!DOCTYPE HTML"}, Case{"401", 401, "<html>"}, Case{"empty", 200, ""},
                        Case{"cut", 0, ""}, Case{"silent", 0, ""}}) {
    SCOPED_TRACE(k.fault);
    httplib::Client quick = Client();
    // A one-second timeout lets the "cut" and "silent" faults fail quickly instead of after ten
    // seconds.
    quick.set_read_timeout(1);
    const auto got = quick.Get(std::string(kPicture) + "?fault=" + k.fault);
    if (k.status == 0) {
      EXPECT_FALSE(got);
      continue;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, k.status);
    EXPECT_EQ(got->body.rfind(k.bodyStart, 0), 0u) << got->body;
    // An empty prefix matches any body, so the empty fault needs this separate check.
    if (k.status == 200) {
      EXPECT_TRUE(got->body.empty());
    }
  }
  const auto again = c.Get(kPicture);
  ASSERT_TRUE(again);
  // A request without the fault returns the untouched picture, so each fault lasted only for its
  // own answer.
  EXPECT_EQ(again->body, whole);
}

TEST_F(CatalogueServerTest, SlowAnswerArrivesWhole) {
  const auto got = Client().Get(std::string(kPicture) + "?fault=slow");
  ASSERT_TRUE(got);
  // The slow fault still delivers every byte within the client's ten-second timeout.
  EXPECT_EQ(got->body, standin::PictureForName(m_catalogue, "B0CV020003.01.MZZZZZZZ.jpg"));
}

TEST_F(CatalogueServerTest, ControlAddressSetsFaultsForMatchingRequestsAndResetClearsThem) {
  httplib::Client c = Client();
  // A control fault applies to the next count requests whose target contains match. The picture
  // request doesn't match, so it neither fails nor uses up the count.
  ASSERT_EQ(c.Get("/_control/fault?mode=html&count=2&match=ArtistSearch")->status, 200);
  EXPECT_EQ(c.Get(kPicture)->status, 200) << "not a match";
  EXPECT_EQ(c.Get(kQuery)->status, 500);
  EXPECT_EQ(c.Get(kQuery)->status, 500);
  EXPECT_EQ(c.Get(kQuery)->status, 200) << "two were asked for";

  ASSERT_EQ(c.Get("/_control/fault?mode=401&count=5")->status, 200);
  // An unknown mode and a count of 0 are refused with 400. The 401 fault set above has no match,
  // so it hits every target, the picture included.
  EXPECT_EQ(c.Get("/_control/fault?mode=sideways")->status, 400);
  EXPECT_EQ(c.Get("/_control/fault?mode=html&count=0")->status, 400);
  EXPECT_EQ(c.Get(kPicture)->status, 401);
  ASSERT_EQ(c.Get("/_control/reset")->status, 200);
  EXPECT_TRUE(LogLines().empty()) << "the log starts again";
  EXPECT_EQ(c.Get(kPicture)->status, 200);
}

TEST_F(CatalogueServerTest, LogRecordsVerbTargetAndHeadersOfEveryRequest) {
  httplib::Client c = Client();
  c.Get(kQuery, {{"User-Agent", "Corvantis"}, {"Accept", "*/*"}});
  c.Post(std::string(kPicture) + "?fault=empty");
  c.Get("/_control/fault?mode=html&match=no-such-target");
  c.Get("/nowhere");
  const std::vector<std::string> lines = LogLines();
  // Four requests give three lines: control requests are left out, while the faulted request and
  // the unknown address are kept.
  ASSERT_EQ(lines.size(), 3u) << "control requests are not logged";
  // Each line is the verb, a space and the full target with its query, then a tab before each
  // "Name: value" header.
  EXPECT_EQ(lines[0].rfind(std::string("GET ") + kQuery + "\t", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("\tUser-Agent: Corvantis"), std::string::npos);
  EXPECT_NE(lines[0].find("\tAccept: */*"), std::string::npos);
  EXPECT_EQ(lines[1].rfind(std::string("POST ") + kPicture + "?fault=empty\t", 0), 0u) << lines[1];
  // A POST without a body still records its zero Content-Length.
  EXPECT_NE(lines[1].find("\tContent-Length: 0"), std::string::npos);
  EXPECT_EQ(lines[2].rfind("GET /nowhere\t", 0), 0u);
  for (const std::string& line : lines) EXPECT_EQ(line.find("REMOTE_ADDR"), std::string::npos);
}

}  // namespace
