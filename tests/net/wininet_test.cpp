// The worker over WinInet, under Wine, against the stand-in catalogue servers that CTest starts
// on loopback (tools/catalogue-server). Each test marks its requests with "case=<name>" so that
// it finds them in the servers' request logs.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "net/downloader.h"
#include "net/wininet_session_win.h"
#include "tests/net/recording_owner.h"
#include "tests/support/closed_port_win.h"
#include "tests/support/test_support.h"

namespace {

using net_test::Completion;
using net_test::RecordingOwner;
using testing_support::ClosedLoopbackPort;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

namespace fs = std::filesystem;

// Common prefix of the page queries; tests append the search, the page and their case, joined by
// the trailing '&'.
const std::string kQuery = "/onca/xml3?t=corvantis03-20&dev-t=XBRW7TT3QHNMU&f=xml&mode=music&type=heavy&";
// A small answer: the stand-in's placeholder picture for a name it does not know.
constexpr char kPlaceholder[] = "/images/P/UNKNOWN.01.THUMBZZZ.jpg";

// Finds one loopback server from the files its fixture keeps: the port file gives base, and
// requests.log gives what the server received.
struct StandIn {
  std::string state;  // the folder the fixture keeps the server's files in
  std::string base;   // "http://127.0.0.1:<port>"

  explicit StandIn(const char* name) : state(std::string(STAND_IN_STATE) + "/" + name) {
    std::ifstream in(state + "/port");
    int port = 0;
    in >> port;
    // Without a port file, port stays 0 and a failure is recorded, but construction goes on with a
    // base ending in ":0".
    EXPECT_GT(port, 0) << "no stand-in server; it is started by the CTest fixture";
    base = "http://127.0.0.1:" + std::to_string(port);
  }

  // The logged requests (verb, target, then the headers, tab-separated) of one case.
  std::vector<std::vector<std::string>> Requests(const std::string& caseName) const {
    std::istringstream log(ReadFileBytes(state + "/requests.log"));
    std::vector<std::vector<std::string>> found;
    for (std::string line; std::getline(log, line);) {
      // A match needs case=<name> followed by a tab or '&', so "drip" does not match a line
      // holding "case=drip-stop&".
      if (line.find("case=" + caseName + "\t") == std::string::npos &&
          line.find("case=" + caseName + "&") == std::string::npos) {
        continue;
      }
      std::vector<std::string> fields;
      std::istringstream parts(line);
      // Field 0 is the verb and target; the rest are the headers.
      for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
      found.push_back(fields);
    }
    return found;
  }
};

const StandIn& First() {
  // Built once, on first use, and shared by every test.
  static const StandIn s("catalogue-server");
  return s;
}

struct Fixture {
  // Each fixture gets its own temporary folder, owner and downloader on a fresh WinInet session;
  // loader is declared last, so it is destroyed before the owner it calls back.
  explicit Fixture(int32_t kind = kDownloadPages)
      : loader(std::make_unique<CDownloader>(owner, kind, net::CreateWinInetSession())) {}
  std::string Queue(const std::string& url, const std::string& name) {
    const std::string path = dir.File(name);
    // The path is returned even when AddRequest refuses it, with the failure already recorded.
    EXPECT_TRUE(loader->AddRequest(url, path)) << url;
    return path;
  }

  TempDir dir;
  RecordingOwner owner;
  std::unique_ptr<CDownloader> loader;
};

// Every header the server received, in the log's order (sorted by name).
std::vector<std::string> Headers(const std::vector<std::string>& request) {
  // Drops field 0, the request line.
  return std::vector<std::string>(request.begin() + 1, request.end());
}

bool HasHeader(const std::vector<std::string>& request, const std::string& header) {
  return std::find(request.begin() + 1, request.end(), header) != request.end();
}

TEST(WinInetDownloader, PagesQueuedAsTwoThreeFourArriveAsFourThreeTwoWithTheProgramsHeaders) {
  Fixture f;
  std::vector<std::string> paths;
  // Queued as 2, 3, 4; the worker serves the newest first.
  for (int page = 2; page <= 4; ++page) {
    paths.push_back(f.Queue(First().base + kQuery + "ArtistSearch=kettlecrane&page=" + std::to_string(page) + "&case=order",
                            "page" + std::to_string(page) + ".cv"));
  }
  ASSERT_TRUE(f.loader->Start());
  ASSERT_TRUE(f.owner.WaitForCompletions(3));

  const auto requests = First().Requests("order");
  ASSERT_EQ(requests.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // Request i is page 4 - i (i = 0 gives 4, i = 2 gives 2), and its completion must carry
    // paths[2 - i], the file queued for that page.
    const std::string page = std::to_string(4 - i);
    EXPECT_EQ(requests[i][0], "GET " + kQuery + "ArtistSearch=kettlecrane&page=" + page + "&case=order");
    // The program's two headers and the host HTTP/1.1 requires, nothing else (no cookie, no
    // cache control).
    EXPECT_EQ(Headers(requests[i]),
              (std::vector<std::string>{"Accept: */*", "Host: " + First().base.substr(7), "User-Agent: Corvantis"}));
    const Completion done = f.owner.Completions()[i];
    EXPECT_EQ(done.path, paths[2 - i]);
    // The body must echo the page number it was asked for.
    EXPECT_NE(done.contents.find("<Arg value=\"" + page + "\" name=\"page\"></Arg>"), std::string::npos);
    EXPECT_NE(done.contents.find("<TotalPages>10</TotalPages>"), std::string::npos);
  }
  EXPECT_TRUE(f.loader->IsIdle());
}

TEST(WinInetDownloader, PicturesArePostsWithNoBodyAndALargeOneArrivesByteIdentical) {
  Fixture f(kDownloadPictures);
  const std::string large =
      f.Queue(First().base + "/images/P/" + LARGE_PICTURE + "?case=pictures", "large.cv");
  const std::string medium = f.Queue(First().base + "/images/P/" MEDIUM_PICTURE "?case=pictures", "medium.cv");
  ASSERT_TRUE(f.loader->Start());
  ASSERT_TRUE(f.owner.WaitForCompletions(2));

  const auto requests = First().Requests("pictures");
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& r : requests) {
    // rfind with position 0 is a prefix test: each picture request must be a POST.
    EXPECT_EQ(r[0].rfind("POST /images/P/", 0), 0u) << r[0];
    // WinInet itself marks every POST "no-cache", whatever the request's flags.
    EXPECT_EQ(Headers(r), (std::vector<std::string>{"Accept: */*", "Cache-Control: no-cache", "Content-Length: 0",
                                                     "Host: " + First().base.substr(7), "User-Agent: Corvantis"}));
  }
  const std::string expected = ReadFileBytes(First().state + "/" + LARGE_PICTURE);
  // Over 1,000,000 bytes, the file spans many read blocks, so a byte-identical copy shows the
  // block-by-block path holds.
  ASSERT_GT(expected.size(), 1000000u);
  EXPECT_TRUE(ReadFileBytes(large) == expected) << "the large cover differs from the one served";
  EXPECT_TRUE(ReadFileBytes(medium) == ReadFileBytes(First().state + "/" + MEDIUM_PICTURE));
}

TEST(WinInetDownloader, EachRequestGoesToItsOwnHost) {
  // A second server, with its own port and log, shows the host is taken from each URL.
  const StandIn second("catalogue-server-2");
  Fixture f;
  f.Queue(First().base + kPlaceholder + "?case=hosts&n=1", "1.cv");
  f.Queue(second.base + kPlaceholder + "?case=hosts&n=2", "2.cv");
  f.Queue(First().base + kPlaceholder + "?case=hosts&n=3", "3.cv");
  ASSERT_TRUE(f.loader->Start());
  ASSERT_TRUE(f.owner.WaitForCompletions(3));

  const auto first = First().Requests("hosts");
  const auto other = second.Requests("hosts");
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(other.size(), 1u);
  // Newest first: n=3 then n=1 on the first server, and n=2 on the second with its own Host
  // header.
  EXPECT_EQ(first[0][0], std::string("GET ") + kPlaceholder + "?case=hosts&n=3");
  EXPECT_EQ(first[1][0], std::string("GET ") + kPlaceholder + "?case=hosts&n=1");
  EXPECT_EQ(other[0][0], std::string("GET ") + kPlaceholder + "?case=hosts&n=2");
  EXPECT_TRUE(HasHeader(other[0], "Host: " + second.base.substr(7)));
  for (const Completion& c : f.owner.Completions()) EXPECT_EQ(c.contents.rfind("GIF89a", 0), 0u);
}

TEST(WinInetDownloader, FileThatCannotBeCreatedIsNotQueued) {
  Fixture f;
  const std::string queued = f.Queue(First().base + kPlaceholder + "?case=uncreatable", "queued.cv");
  // Three paths that cannot be created: a missing folder, a name with '<', and the folder itself.
  for (const std::string& path : {f.dir.File("no-such-folder\\x.cv"), f.dir.File("a<b.cv"), f.dir.path().string()}) {
    EXPECT_FALSE(f.loader->AddRequest(First().base + kPlaceholder + "?case=uncreatable&bad=1", path)) << path;
  }
  // The refused requests leave the earlier queued one current.
  EXPECT_EQ(f.loader->CurrentFilePath(), queued);
  ASSERT_TRUE(f.loader->Start());
  ASSERT_TRUE(f.owner.WaitForCompletions(1));
  // Only the one queued request reaches the server.
  EXPECT_EQ(First().Requests("uncreatable").size(), 1u);
  EXPECT_TRUE(f.loader->IsIdle());
}

// Every fault ends in the completion step; only whole bodies of 2xx answers stay on disk; the
// queue goes on.
TEST(WinInetDownloader, EveryFaultEndsInItsCompletionAndOnlyWholeBodiesStay) {
  // fileStays says whether the target is left after the step; startsWith is the prefix its
  // contents must have, and an empty one matches anything.
  struct Case {
    std::string url;
    bool fileStays;
    const char* startsWith;
  };
  const std::string picture = First().base + "/images/P/" MEDIUM_PICTURE "?case=faults&fault=";
  // The last case aims at a loopback port nothing listens on; "empty" must keep a zero-length
  // file, and "slow" must still arrive whole.
  const Case cases[] = {
      {picture + "html", false, ""},
      {picture + "401", false, ""},
      {picture + "slow", true, "\x89PNG"},
      {picture + "silent", false, ""},
      {picture + "cut", false, ""},
      {picture + "empty", true, ""},
      {"http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/images/P/" MEDIUM_PICTURE, false, ""},
  };
  Fixture f(kDownloadPictures);
  std::vector<std::string> paths;
  for (size_t i = 0; i < std::size(cases); ++i) paths.push_back(f.Queue(cases[i].url, std::to_string(i) + ".cv"));
  ASSERT_TRUE(f.loader->Start());
  ASSERT_TRUE(f.owner.WaitForCompletions(std::size(cases)));
  ASSERT_TRUE(f.loader->IsIdle());

  const std::vector<Completion> done = f.owner.Completions();
  // With seven cases, case 0 pairs with done[6] and case 6 with done[0].
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Completion& c = done[std::size(cases) - 1 - i];  // served newest first
    SCOPED_TRACE(cases[i].url);
    EXPECT_EQ(c.path, paths[i]);
    // Checked both as the step saw it and on disk afterwards.
    EXPECT_EQ(c.fileExists, cases[i].fileStays);
    EXPECT_EQ(fs::exists(paths[i]), cases[i].fileStays);
    EXPECT_EQ(c.contents.rfind(cases[i].startsWith, 0), 0u);
  }
  EXPECT_TRUE(ReadFileBytes(paths[2]) == ReadFileBytes(First().state + "/" + MEDIUM_PICTURE)) << "slow but whole";
  // Across all seven faults, exactly one message is expected.
  EXPECT_EQ(f.owner.Messages(), std::vector<std::string>{"access denied\n"});
}

TEST(WinInetDownloader, AbortDuringATransferCompletesEveryQueuedRequestOnceAndDrainsTheQueue) {
  Fixture f(kDownloadPictures);
  std::vector<std::string> paths;
  for (int i = 0; i < 4; ++i) {
    // All four ask for the large picture slowly, so the first transfer is still running when the
    // abort comes.
    paths.push_back(f.Queue(First().base + "/images/P/" + LARGE_PICTURE + "?case=abort&fault=slow&n=" + std::to_string(i),
                            std::to_string(i) + ".cv"));
  }
  ASSERT_TRUE(f.loader->Start());
  // The body goes to a temporary file beside its target until it is whole.
  const auto received = [&] {
    std::error_code ec;
    // Looks for a non-empty file named after the newest path plus '.', since that request is
    // served first.
    for (const auto& entry : fs::directory_iterator(fs::path(paths.back()).parent_path(), ec)) {
      const std::string name = entry.path().string();
      if (name.rfind(paths.back() + ".", 0) == 0 && entry.file_size(ec) > 0 && !ec) return true;
    }
    return false;
  };
  // Polls every 10 ms for at most 6000 rounds, a minute in all.
  for (int i = 0; i < 6000 && !received(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(received()) << "the first transfer never began";
  f.loader->SetAbort(true);
  ASSERT_TRUE(f.owner.WaitForCompletions(4));
  ASSERT_TRUE(f.loader->IsIdle());
  // Destroying the downloader before counting means the 4 checked next also covers anything its
  // shutdown would add.
  f.loader.reset();

  EXPECT_EQ(f.owner.Completions().size(), 4u);
  EXPECT_EQ(First().Requests("abort").size(), 1u) << "nothing is sent after the abort";
  // No target file stays, not even a partial one.
  for (const std::string& p : paths) EXPECT_FALSE(fs::exists(p)) << p;
}

// A server that drips its answer, a byte within every time-out, holds a transfer as long as it
// likes; the stopping side cuts it off, and a transfer's own limit ends it too.
TEST(WinInetDownloader, StopCutsOffADrippingAnswerFromThisSide) {
  Fixture f(kDownloadPictures);
  // "later" is queued first, so it is served after the dripping request.
  const std::string later = f.Queue(First().base + "/images/P/" MEDIUM_PICTURE "?case=drip-stop&n=2", "later.cv");
  const std::string dripping =
      f.Queue(First().base + "/images/P/" MEDIUM_PICTURE "?case=drip-stop&fault=drip", "drip.cv");
  ASSERT_TRUE(f.loader->Start());
  // Waits up to 5 s for the dripping request to reach the server.
  for (int i = 0; i < 500 && First().Requests("drip-stop").empty(); ++i) Sleep(10);
  ASSERT_EQ(First().Requests("drip-stop").size(), 1u);
  Sleep(500);  // the first byte is in; the next one is seconds away
  const auto stopped = std::chrono::steady_clock::now();
  f.loader->SetAbort(true);
  ASSERT_TRUE(f.owner.WaitForCompletions(2));
  const auto waited = std::chrono::steady_clock::now() - stopped;
  // The server's next byte comes 3.5 s after the stop: ending well before shows the cut.
  EXPECT_LT(waited, std::chrono::milliseconds(1500));
  EXPECT_EQ(First().Requests("drip-stop").size(), 1u) << "nothing is sent after the stop";
  // Neither the cut transfer nor the one never sent leaves a file.
  EXPECT_FALSE(fs::exists(dripping));
  EXPECT_FALSE(fs::exists(later));
}

TEST(WinInetDownloader, ADrippingAnswerEndsAtTheTransferLimit) {
  Fixture f;
  // Caps each transfer at 3000 ms, after which the dripping one must end.
  f.loader->SetTransferLimit(std::chrono::milliseconds(3000));
  const std::string after = f.Queue(First().base + kPlaceholder + "?case=drip-limit", "after.cv");
  const std::string dripping =
      f.Queue(First().base + "/images/P/" MEDIUM_PICTURE "?case=drip-limit&fault=drip", "drip.cv");
  ASSERT_TRUE(f.loader->Start());
  ASSERT_TRUE(f.owner.WaitForCompletions(2));
  const std::vector<Completion> done = f.owner.Completions();
  // The dripping request, queued last, is served first and must end with no file.
  EXPECT_EQ(done[0].path, dripping);
  EXPECT_FALSE(done[0].fileExists);
  EXPECT_TRUE(done[1].fileExists) << "the queue goes on";
  EXPECT_EQ(done[1].contents.substr(0, 6), "GIF89a");
}

}  // namespace
