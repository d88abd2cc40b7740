// How our servers take requests from the open internet: only a whole request reaches a
// serving thread, a request that trickles past the deadline is closed, one address holds a
// few connections at most, and oversized heads and bodies are refused before they are read.
#include "guarded_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "tests/server/raw_client.h"

namespace {

using server_testing::RawConnection;
using server_testing::StatusOf;
using serving::Gathered;

TEST(ExamineRequestTest, WaitsForTheWholeRequestAndRefusesWhatCannotFit) {
  serving::Guards guards;
  guards.headBytes = 64;
  guards.bodyBytes = 10;
  const std::string get = "GET / HTTP/1.1\r\nHost: a\r\n\r\n";
  const std::string post = "POST / HTTP/1.1\r\ncontent-length:  4 \r\n\r\nbody";
  struct Case {
    std::string bytes;
    Gathered::Kind kind;
    size_t length;  // kComplete: the request's bytes; kRefused: the status
  };
  const Case cases[] = {
      {"", Gathered::kIncomplete, 0},
      {"GET / HTTP/1.1\r\nHost: a\r\n", Gathered::kIncomplete, 0},
      {get, Gathered::kComplete, get.size()},
      {get + "GET /next", Gathered::kComplete, get.size()},  // the next request stays for later
      {post.substr(0, post.size() - 1), Gathered::kIncomplete, 0},
      {post, Gathered::kComplete, post.size()},
      {"POST / HTTP/1.1\r\nContent-Length: 11\r\n\r\n", Gathered::kRefused, 413},
      {"POST / HTTP/1.1\r\nContent-Length: 104857600\r\n\r\n", Gathered::kRefused, 413},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", Gathered::kRefused, 411},
      {"POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", Gathered::kRefused, 400},
      {"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", Gathered::kRefused, 400},
      {"GET / HTTP/1.1\r\nX: " + std::string(64, 'a'), Gathered::kRefused, 431},
      {"GET / HTTP/1.1\r\nX: " + std::string(44, 'a') + "\r\n\r\n", Gathered::kRefused, 431},
  };
  for (const Case& c : cases) {
    const Gathered got = serving::ExamineRequest(c.bytes, guards);
    EXPECT_EQ(got.kind, c.kind) << c.bytes;
    EXPECT_EQ(c.kind == Gathered::kRefused ? static_cast<size_t>(got.status) : got.length, c.length) << c.bytes;
  }
}

// The default guards with one setting changed.
serving::Guards With(int serving::Guards::*setting, int value) {
  serving::Guards guards;
  guards.*setting = value;
  return guards;
}

class GuardedServerTest : public ::testing::Test {
 protected:
  void Start(const serving::Guards& guards) {
    m_server = std::make_unique<serving::GuardedServer>(guards);
    m_server->Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    m_nPort = m_server->bind_to_any_port("127.0.0.1");
    ASSERT_GT(m_nPort, 0);
    ASSERT_TRUE(m_server->DeepenBacklog());
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~GuardedServerTest() override {
    if (!m_thread.joinable()) return;
    m_server->stop();
    m_thread.join();
  }
  // A plain request from `from`, answered within a second or not at all.
  int Ask(const std::string& from) const {
    RawConnection c(m_nPort, from);
    if (!c.Send("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")) return 0;
    return StatusOf(c.ReadAll(1.0));
  }

  std::unique_ptr<serving::GuardedServer> m_server;
  int m_nPort = -1;
  std::thread m_thread;
};

TEST_F(GuardedServerTest, ASlowClientHoldsNoServingThread) {
  Start(With(&serving::Guards::threads, 1));
  RawConnection slow(m_nPort, "127.0.0.2");
  ASSERT_TRUE(slow.Send("GET / HTTP/1.1\r\nHost: x\r\n"));
  EXPECT_EQ(Ask("127.0.0.3"), 200) << "the only thread waits for the slow client's head";
  ASSERT_TRUE(slow.Send("\r\n"));
  EXPECT_EQ(StatusOf(slow.ReadAll(1.0)), 200) << "its request is served once whole";
}

TEST_F(GuardedServerTest, ARequestTrickledPastTheDeadlineIsClosed) {
  Start(With(&serving::Guards::requestSeconds, 1));
  RawConnection slow(m_nPort, "127.0.0.2");
  ASSERT_TRUE(slow.Send("GET / HTTP/1.1\r\n"));
  // A header byte every 100 ms: each well within any pause a server allows, the whole far
  // beyond the deadline. Bounded: 40 bytes.
  bool refused = false;
  for (int i = 0; i < 40 && !refused; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    refused = !slow.Send("X");
  }
  const std::string answer = slow.ReadAll(2.0);
  EXPECT_EQ(StatusOf(answer), 408) << answer;
}

TEST_F(GuardedServerTest, ConnectionsBeyondTheCapOfOneAddressAreRefusedAtOnce) {
  Start(With(&serving::Guards::connectionsPerAddress, 2));
  auto first = std::make_unique<RawConnection>(m_nPort, "127.0.0.5");
  RawConnection second(m_nPort, "127.0.0.5");
  ASSERT_TRUE(first->Open() && second.Open());
  RawConnection third(m_nPort, "127.0.0.5");
  const std::string refused = third.ReadAll(1.0);
  EXPECT_EQ(StatusOf(refused), 429) << refused;
  EXPECT_EQ(Ask("127.0.0.6"), 200) << "another address is served";

  // A closed connection gives its place back (the server sees the close a moment later).
  first.reset();
  int status = 0;
  for (int i = 0; i < 50 && status != 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    status = Ask("127.0.0.5");
  }
  EXPECT_EQ(status, 200);
}

TEST_F(GuardedServerTest, OversizedHeadsAndBodiesAreRefusedBeforeTheyAreRead) {
  Start(serving::Guards{});
  {
    // A megabyte of header lines: the server answers and stops reading long before the end.
    RawConnection c(m_nPort);
    bool sentAll = c.Send("GET / HTTP/1.1\r\n");
    const std::string line = "X-Filler: " + std::string(1000, 'a') + "\r\n";
    for (int i = 0; i < 1000 && sentAll; ++i) sentAll = c.Send(line);
    const std::string answer = c.ReadAll(2.0);
    EXPECT_EQ(StatusOf(answer), 431) << answer;
  }
  {
    // A body of 100 MB announced: refused on its head alone, before a byte of it is sent.
    RawConnection c(m_nPort);
    ASSERT_TRUE(c.Send("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 104857600\r\n\r\n"));
    const std::string answer = c.ReadAll(2.0);
    EXPECT_EQ(StatusOf(answer), 413) << answer;
  }
  {
    RawConnection c(m_nPort);
    ASSERT_TRUE(c.Send("POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n"));
    EXPECT_EQ(StatusOf(c.ReadAll(2.0)), 411);
  }
}

TEST_F(GuardedServerTest, KeptAliveConnectionsServeRequestsInTurn) {
  Start(serving::Guards{});
  RawConnection c(m_nPort);
  // Two requests in one write, then a third: each answered in order on the one connection.
  ASSERT_TRUE(c.Send("GET / HTTP/1.1\r\nHost: x\r\n\r\nGET /none HTTP/1.1\r\nHost: x\r\n\r\n"));
  ASSERT_TRUE(c.Send("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
  const std::string answers = c.ReadAll(2.0);
  const size_t second = answers.find("HTTP/1.1 404");
  const size_t third = answers.rfind("HTTP/1.1 200");
  EXPECT_EQ(StatusOf(answers), 200) << answers;
  EXPECT_NE(second, std::string::npos) << answers;
  EXPECT_NE(third, std::string::npos) << answers;
  EXPECT_LT(second, third) << answers;
}

}  // namespace
