// The worker's queue, kinds, failures and abort, against a scripted session.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

#include "net/downloader.h"
#include "tests/net/fake_session.h"
#include "tests/net/recording_owner.h"
#include "tests/support/test_support.h"

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace {

using net_test::Completion;
using net_test::FakeSession;
using net_test::RecordingOwner;
using net_test::Script;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

namespace fs = std::filesystem;

const std::string kBase = "http://catalogue.test:8080";

// Members are destroyed in reverse order, so loader goes first and owner and dir still exist while
// the downloader's destructor runs.
struct Fixture {
  explicit Fixture(int32_t kind = kDownloadPages, std::map<std::string, Script> scripts = {}) {
    auto fake = std::make_unique<FakeSession>(std::move(scripts));
    // The raw pointer has to be taken before the move, because after std::move the local
    // unique_ptr is empty; the tests use it only while loader holds the session.
    session = fake.get();
    loader = std::make_unique<CDownloader>(owner, kind, std::move(fake));
  }
  // Returns the target path so a test can check the file later; queueing alone does not create the
  // file.
  std::string Queue(const std::string& object, const std::string& name) {
    const std::string path = dir.File(name);
    EXPECT_TRUE(loader->AddRequest(kBase + object, path)) << object;
    return path;
  }
  // Starts the worker and returns once the held body has delivered its first block.
  void StartAndHold() {
    // A failed ASSERT here returns only from this helper, not from the calling test, so the caller
    // goes on after a failure.
    ASSERT_TRUE(loader->Start());
    ASSERT_TRUE(session->WaitUntilHeld());
  }

  TempDir dir;
  RecordingOwner owner;
  FakeSession* session;
  std::unique_ptr<CDownloader> loader;
};

// Polls up to 6000 times at 10 ms, so it gives up after about 60 s, and returns whatever IsIdle
// says at the end.
bool WaitUntilIdle(const CDownloader& loader) {
  for (int i = 0; i < 6000 && !loader.IsIdle(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return loader.IsIdle();
}

// The bytes are deterministic and include zeros. For example, i = 0 gives 0 and i = 256 gives
// 256*131+1 = 33537, which truncates to 1. A body cut at its first zero byte would therefore fail
// the byte comparisons.
std::string Large(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 131 + (i >> 8));
  return s;
}

// An answer that stops after its first block until the test releases it.
Script Held(size_t size) {
  // The fake delivers the first block and then waits for Release. With 16 KB blocks, Held(40000)
  // still has most of its body pending, while Held(1000) is sent whole in that first block.
  Script s{200, Large(size)};
  s.held = true;
  return s;
}

// The queue is served newest first: p4, then p3, then p2. CurrentFilePath names the newest entry
// before Start and is empty once everything has drained.
TEST(Downloader, PagesQueuedTogetherArriveNewestFirstEachCompletedOnce) {
  Fixture f;
  // Start refuses an empty queue, so the first Start below is the one that runs.
  EXPECT_FALSE(f.loader->Start()) << "nothing queued, no worker";
  const std::string p2 = f.Queue("/onca/xml3?page=2", "p2.cv");
  const std::string p3 = f.Queue("/onca/xml3?page=3", "p3.cv");
  const std::string p4 = f.Queue("/onca/xml3?page=4", "p4.cv");
  EXPECT_EQ(f.loader->CurrentFilePath(), p4);
  ASSERT_TRUE(f.loader->Start());
  ASSERT_TRUE(f.owner.WaitForCompletions(3));

  EXPECT_EQ(f.session->SentObjects(),
            (std::vector<std::string>{"/onca/xml3?page=4", "/onca/xml3?page=3", "/onca/xml3?page=2"}));
  const std::vector<Completion> done = f.owner.Completions();
  ASSERT_EQ(done.size(), 3u);
  const std::string paths[] = {p4, p3, p2};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(done[i].step, "download");
    EXPECT_EQ(done[i].path, paths[i]);
    EXPECT_TRUE(done[i].fileExists);
  }
  // Without a script for an object, the fake answers with the object string itself as the body.
  EXPECT_EQ(ReadFileBytes(p3), "/onca/xml3?page=3");
  EXPECT_TRUE(f.loader->IsIdle());
  EXPECT_EQ(f.loader->CurrentFilePath(), "");
  EXPECT_FALSE(f.loader->FinishCurrent());
}

// The kind decides whether requests go out as POST (only pictures) and which completion step runs.
// The report kind completes its requests itself, so the owner records none.
TEST(Downloader, KindChoosesVerbAndCompletionStep) {
  struct Case {
    int32_t kind;
    bool post;
    const char* step;  // nullptr: the worker finishes the request itself
  };
  for (const Case& c : {Case{kDownloadPages, false, "download"}, Case{kDownloadPictures, true, "download"},
                        Case{kDownloadVersion, false, "version"}, Case{kDownloadReport, false, nullptr}}) {
    SCOPED_TRACE(c.kind);
    Fixture f(c.kind);
    const std::string a = f.Queue("/a", "a.cv");
    const std::string b = f.Queue("/b?x=1", "b.cv");
    ASSERT_TRUE(f.loader->Start());
    // No completion arrives for the report kind, so that case waits only for the worker to become
    // idle.
    if (c.step) {
      ASSERT_TRUE(f.owner.WaitForCompletions(2));
    }
    ASSERT_TRUE(WaitUntilIdle(*f.loader));

    const std::vector<net_test::Sent> sent = f.session->SentRequests();
    ASSERT_EQ(sent.size(), 2u);
    for (const net_test::Sent& s : sent) {
      EXPECT_EQ(s.post, c.post);
      EXPECT_EQ(s.host, "catalogue.test");
      EXPECT_EQ(s.port, 8080);
    }
    f.loader.reset();  // joins the last worker: no step can run after this
    const std::vector<Completion> done = f.owner.Completions();
    EXPECT_EQ(done.size(), c.step ? 2u : 0u);
    for (const Completion& d : done) EXPECT_EQ(d.step, c.step);
    EXPECT_EQ(ReadFileBytes(a), "/a");
    EXPECT_EQ(ReadFileBytes(b), "/b?x=1");
  }
}

// Each address is parsed on its own. Because the newest request is served first, sent[0] is
// /three. An address without a port is sent to port 80, as sent[2] shows.
TEST(Downloader, EachRequestGoesToItsOwnHostAndPort) {
  Fixture f;
  const std::string path = f.dir.File("x.cv");
  for (const char* url : {"http://first.test/one", "http://second.test:81/two?q=2", "http://first.test/three"}) {
    ASSERT_TRUE(f.loader->AddRequest(url, path));
  }
  ASSERT_TRUE(f.loader->Start());
  ASSERT_TRUE(f.owner.WaitForCompletions(3));
  const std::vector<net_test::Sent> sent = f.session->SentRequests();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].host + sent[0].object, "first.test/three");
  EXPECT_EQ(sent[1].host + ":" + std::to_string(sent[1].port) + sent[1].object, "second.test:81/two?q=2");
  EXPECT_EQ(sent[2].host + ":" + std::to_string(sent[2].port) + sent[2].object, "first.test:80/one");
}

// All ten addresses are refused and each reports the same message once. The queued head stays in
// place, and FinishCurrent can remove it because no transfer is writing it.
TEST(Downloader, AddressThatIsNotHttpIsRefusedWithTheMessage) {
  Fixture f;
  const std::string queued = f.Queue("/queued", "queued.cv");
  for (const char* url : {"", "www.example.com/a", "https://example.com/a", "ftp://example.com/a", "http://",
                          "http://host:0/a", "http://host:65536/a", "http://host:8o/a", "http://user@host/a",
                          "http://host/a b"}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(f.loader->AddRequest(url, f.dir.File("other.cv")));
    EXPECT_FALSE(fs::exists(f.dir.File("other.cv"))) << "no file for a refused address";
  }
  // Ten messages, one per refused address; any refusal that reports nothing, or reports twice,
  // breaks the count.
  EXPECT_EQ(f.owner.Messages(), std::vector<std::string>(10, "Parse URL Sucked\n"));
  EXPECT_EQ(f.loader->CurrentFilePath(), queued);
  EXPECT_TRUE(f.loader->FinishCurrent());
  EXPECT_TRUE(f.loader->IsIdle());
}

// A target that cannot be a file is refused without any message to the owner. This is unlike a bad
// address, and the queued request still goes out alone.
TEST(Downloader, FileThatCannotBeCreatedIsNotQueued) {
  Fixture f;
  const std::string queued = f.Queue("/queued", "queued.cv");
  EXPECT_FALSE(f.loader->AddRequest(kBase + "/x", f.dir.File("missing-folder/x.cv")));
  EXPECT_FALSE(f.loader->AddRequest(kBase + "/x", f.dir.path().string()));  // a folder
  EXPECT_TRUE(f.owner.Messages().empty());
  EXPECT_EQ(f.loader->CurrentFilePath(), queued);
  ASSERT_TRUE(f.loader->Start());
  ASSERT_TRUE(f.owner.WaitForCompletions(1));
  EXPECT_EQ(f.session->SentObjects(), std::vector<std::string>{"/queued"});
  EXPECT_TRUE(f.loader->IsIdle());
}

// Only a 200 answer with its whole body replaces the target, and an empty body counts as whole.
// The refused and cut cases differ from whole only in the third and fourth Script fields. A 401
// also sends "access denied".
TEST(Downloader, EveryAnswerEndsInItsStepAndOnlyWholeBodiesStay) {
  struct Case {
    const char* name;
    Script script;
    bool fileStays;
    std::vector<std::string> messages;
  };
  const std::string big = Large(3000);
  const Case cases[] = {
      {"whole", {200, big}, true, {}},
      {"error page", {500, "<html>Internal Server Error</html>"}, false, {}},
      {"not found", {404, big}, false, {}},
      {"empty", {200, ""}, true, {}},
      {"refused", {200, "", true}, false, {}},
      {"cut", {200, big, false, true}, false, {}},
      {"denied", {401, "Unauthorized"}, false, {"access denied\n"}},
  };
  // Each case without a file and over an earlier cached one, which only a whole body replaces.
  const std::string earlier = Large(700);
  // Each case gets a fresh fixture. Because /next is queued last, it completes first, so done[1]
  // is always x.cv.
  for (const Case& c : cases) {
    for (const bool cached : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (cached ? ", over a cached file" : ""));
      Fixture f(kDownloadPages, {{"/x", c.script}});
      const std::string path = f.dir.File("x.cv");
      if (cached) testing_support::WriteFileBytes(path, earlier);
      f.Queue("/x", "x.cv");
      EXPECT_EQ(fs::exists(path), cached) << "queueing leaves the file alone";
      const std::string next = f.Queue("/next", "next.cv");
      ASSERT_TRUE(f.loader->Start());
      ASSERT_TRUE(f.owner.WaitForCompletions(2));
      const std::vector<Completion> done = f.owner.Completions();
      EXPECT_EQ(done[0].path, next);
      EXPECT_EQ(done[1].path, path);
      // The file exists afterwards if a whole body arrived or if the earlier cached copy was kept.
      EXPECT_EQ(done[1].fileExists, c.fileStays || cached);
      EXPECT_EQ(fs::exists(path), c.fileStays || cached);
      if (c.fileStays || cached) {
        EXPECT_EQ(done[1].contents, c.fileStays ? c.script.body : earlier);
        EXPECT_EQ(ReadFileBytes(path), c.fileStays ? c.script.body : earlier);
      }
      EXPECT_EQ(f.owner.Messages(), c.messages);
      EXPECT_TRUE(f.loader->IsIdle());
      // The folder should hold next.cv, plus x.cv when x.cv survived. An uncached error page
      // therefore leaves exactly 1 entry, and any leftover temporary file would raise the count.
      EXPECT_EQ(std::distance(fs::directory_iterator(f.dir.path()), fs::directory_iterator()), cached || c.fileStays ? 2 : 1)
          << "no temporary file is left";
    }
  }
}

// With the abort flag set, Start still succeeds, and every queued request is completed without
// being sent or written.
TEST(Downloader, AbortBeforeStartCompletesEveryRequestWithoutSendingIt) {
  Fixture f(kDownloadPictures);
  std::vector<std::string> paths;
  for (int i = 0; i < 5; ++i) paths.push_back(f.Queue("/p" + std::to_string(i), "p" + std::to_string(i) + ".cv"));
  f.loader->SetAbort(true);
  ASSERT_TRUE(f.loader->Start());
  ASSERT_TRUE(f.owner.WaitForCompletions(5));
  ASSERT_TRUE(WaitUntilIdle(*f.loader));
  f.loader.reset();
  EXPECT_EQ(f.owner.Completions().size(), 5u);
  for (const std::string& p : paths) EXPECT_FALSE(fs::exists(p)) << p;
}

// The files of a folder other than the given ones: temporary files.
std::vector<std::string> OtherFiles(const TempDir& dir, std::initializer_list<std::string> known) {
  // Entries are compared as full path strings, so the known paths must come from the same dir.File
  // as the ones the tests queued.
  std::vector<std::string> others;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    if (std::find(known.begin(), known.end(), entry.path().string()) == known.end()) others.push_back(entry.path().string());
  }
  return others;
}

// The held body is written to a file named after its target plus a dot and a suffix. The filter
// uses rfind at position 0 as a starts-with test to keep only that file.
TEST(Downloader, AbortDuringATransferStopsItAndDrainsTheQueue) {
  Fixture f(kDownloadPages, {{"/held", Held(40000)}});
  const std::string later = f.Queue("/later", "later.cv");
  const std::string first = f.Queue("/held", "held.cv");
  f.StartAndHold();
  std::vector<std::string> temporary = OtherFiles(f.dir, {later, first});
  temporary.erase(std::remove_if(temporary.begin(), temporary.end(),
                                 [&](const std::string& p) { return p.rfind(first + ".", 0) != 0; }),
                  temporary.end());
  EXPECT_EQ(temporary.size(), 1u) << "the held body's file lies beside its target";
  if (!temporary.empty()) {
    EXPECT_EQ(ReadFileBytes(temporary[0]).size(), 16384u) << "blocks of 16 KB go straight to the disk";
  }
  EXPECT_FALSE(fs::exists(first)) << "only a whole body takes the file's place";
  // The abort is set before the release, so the rest of the body never reaches the target. The
  // later request completes without being sent, and the folder ends empty.
  f.loader->SetAbort(true);
  f.session->Release();
  ASSERT_TRUE(f.owner.WaitForCompletions(2));
  ASSERT_TRUE(WaitUntilIdle(*f.loader));
  EXPECT_EQ(f.session->SentObjects(), std::vector<std::string>{"/held"});
  EXPECT_FALSE(fs::exists(first)) << "a stopped transfer leaves no cut file";
  EXPECT_FALSE(fs::exists(later));
  EXPECT_TRUE(fs::is_empty(f.dir.path()));
}

// The run is done once stopping with the abort flag and once destroying the downloader. The cached
// held.cv is 4000 bytes, the same size as the held body, but shifted by 1000: its byte 0 is 131003
// mod 256 = 187 against the body's 0. So even a same-sized replacement would be detected.
TEST(Downloader, CachedFilesSurviveAStopOrTheEndOfTheDownloaderByteForByte) {
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "stopped");
    Fixture f(kDownloadPages, {{"/held", Held(4000)}});
    const std::string later = f.dir.File("later.cv"), first = f.dir.File("held.cv");
    const std::string laterBytes = Large(300), firstBytes = Large(5000).substr(1000);
    testing_support::WriteFileBytes(later, laterBytes);
    testing_support::WriteFileBytes(first, firstBytes);
    f.Queue("/later", "later.cv");
    f.Queue("/held", "held.cv");
    f.StartAndHold();
    if (destroy) {
      // The destructor cuts the held transfer off itself and waits for the worker.
      f.loader.reset();
    } else {
      f.loader->SetAbort(true);
      f.session->Release();
      ASSERT_TRUE(f.owner.WaitForCompletions(2));
      ASSERT_TRUE(WaitUntilIdle(*f.loader));
    }
    EXPECT_EQ(ReadFileBytes(first), firstBytes);
    EXPECT_EQ(ReadFileBytes(later), laterBytes);
    EXPECT_TRUE(OtherFiles(f.dir, {later, first}).empty()) << "no temporary file is left";
  }
}

// No Release is ever called, so the only way the transfer can end is SetAbort.
TEST(Downloader, AbortCutsOffATransferThatTheServerHolds) {
  // The server never goes on: only the stopping side can end the transfer.
  Fixture f(kDownloadPages, {{"/held", Held(40000)}});
  const std::string later = f.Queue("/later", "later.cv");
  const std::string first = f.Queue("/held", "held.cv");
  f.StartAndHold();
  f.loader->SetAbort(true);
  ASSERT_TRUE(f.owner.WaitForCompletions(2));
  ASSERT_TRUE(WaitUntilIdle(*f.loader));
  EXPECT_FALSE(fs::exists(first));
  EXPECT_EQ(f.session->SentObjects(), std::vector<std::string>{"/held"});

  // A new search clears the flag, and the session sends again.
  f.loader->SetAbort(false);
  const std::string next = f.Queue("/next", "next.cv");
  ASSERT_TRUE(f.loader->Start());
  ASSERT_TRUE(f.owner.WaitForCompletions(3));
  EXPECT_EQ(f.owner.Completions()[2].contents, "/next");
}

// The limit is 300 ms for the whole transfer, while the scripted answer keeps delivering bytes.
// The dripping request was queued last, so it is served and fails first.
TEST(Downloader, ATransferThatOutlastsItsLimitFailsHoweverSteadilyBytesArrive) {
  Script drip{200, "<?xml"};
  drip.drip = true;
  Fixture f(kDownloadPages, {{"/drip", drip}});
  f.loader->SetTransferLimit(std::chrono::milliseconds(300));
  const std::string after = f.Queue("/after", "after.cv");
  const std::string dripping = f.Queue("/drip", "drip.cv");
  ASSERT_TRUE(f.loader->Start());
  ASSERT_TRUE(f.owner.WaitForCompletions(2));
  const std::vector<Completion> done = f.owner.Completions();
  EXPECT_EQ(done[0].path, dripping);
  EXPECT_FALSE(done[0].fileExists) << "a transfer cut off by its limit leaves no file";
  EXPECT_EQ(done[1].contents, "/after") << "the queue goes on";
}

// Although new requests go to the front, a request queued while the head is being written waits
// behind it. The head stays current, and FinishCurrent refuses to remove it.
TEST(Downloader, RequestQueuedDuringATransferWaitsBehindIt) {
  const Script held = Held(1000);
  Fixture f(kDownloadPages, {{"/held", held}});
  const std::string first = f.Queue("/held", "held.cv");
  f.StartAndHold();
  const std::string second = f.Queue("/second", "second.cv");
  EXPECT_EQ(f.loader->CurrentFilePath(), first);
  EXPECT_FALSE(f.loader->FinishCurrent()) << "the head is being written";
  f.session->Release();
  ASSERT_TRUE(f.owner.WaitForCompletions(2));
  const std::vector<Completion> done = f.owner.Completions();
  EXPECT_EQ(done[0].path, first);
  EXPECT_EQ(done[0].contents, held.body);
  EXPECT_EQ(done[1].path, second);
  EXPECT_EQ(done[1].contents, "/second");
}

// With m_bFinishRequests false, the owner's step leaves each request queued, yet the worker still
// serves all three and becomes idle.
TEST(Downloader, StepThatLeavesItsRequestQueuedStillDrainsTheQueue) {
  Fixture f;
  f.owner.m_bFinishRequests = false;
  for (int i = 0; i < 3; ++i) f.Queue("/r" + std::to_string(i), "r" + std::to_string(i) + ".cv");
  ASSERT_TRUE(f.loader->Start());
  ASSERT_TRUE(f.owner.WaitForCompletions(3));
  ASSERT_TRUE(WaitUntilIdle(*f.loader));
  f.loader.reset();
  EXPECT_EQ(f.owner.Completions().size(), 3u);
}

// Destroying the downloader mid-transfer completes nothing, not even the waiting request, and
// creates neither target.
TEST(Downloader, DestructionDuringATransferRunsNoStepAndLeavesNoUnfinishedFile) {
  Fixture f(kDownloadPages, {{"/held", Held(1000)}});
  const std::string waiting = f.Queue("/waiting", "waiting.cv");
  const std::string first = f.Queue("/held", "held.cv");
  f.StartAndHold();
  // The destructor cuts the held transfer off itself and waits for the worker.
  f.loader.reset();
  EXPECT_TRUE(f.owner.Completions().empty());
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(waiting));
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
// No room for another thread's stack, made real with the address-space limit (the sanitizers
// reserve far more address space than any limit leaves, so this runs in the plain build). New
// threads ask for a larger stack than the C library keeps from ended ones, so none is reused.
class NoRoomForThreads {
 public:
  // The constructor saves the default thread attributes and then makes 256 MiB (256u << 20) the
  // default stack size. It reads the process's current size in pages from the first field of
  // /proc/self/statm and caps the address space at that size plus 1 MiB. For example, 20000 pages
  // of 4096 bytes gives a limit of about 81.9 MB plus 1 MiB.
  NoRoomForThreads() {
    pthread_getattr_default_np(&oldAttributes_);
    pthread_attr_t attributes;
    pthread_getattr_default_np(&attributes);
    pthread_attr_setstacksize(&attributes, 256u << 20);
    pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
    getrlimit(RLIMIT_AS, &old_);
    long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    rlimit limited = old_;
    // Room for small allocations, none for a thread's stack of several megabytes.
    limited.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (1u << 20);
    // Stays false if statm could not be read or setrlimit failed, and the tests assert on this
    // before relying on the limit.
    active_ = pages > 0 && setrlimit(RLIMIT_AS, &limited) == 0;
  }
  // Restores the address-space limit first, then the default attributes it saved.
  ~NoRoomForThreads() {
    setrlimit(RLIMIT_AS, &old_);
    pthread_setattr_default_np(&oldAttributes_);
    pthread_attr_destroy(&oldAttributes_);
  }
  bool active() const { return active_; }

 private:
  pthread_attr_t oldAttributes_;
  rlimit old_{};
  bool active_ = false;
};

// When no worker thread can be started, Start returns false and every queued request completes at
// once without being sent. The cached a.cv is untouched and b.cv is never created.
TEST(Downloader, WithoutAThreadForAWorkerEveryRequestStillEndsInItsStep) {
  Fixture f(kDownloadPages, {{"/held", Held(1000)}});
  const std::string cached = f.dir.File("a.cv");
  testing_support::WriteFileBytes(cached, "cached");
  f.Queue("/a", "a.cv");
  const std::string fresh = f.Queue("/b", "b.cv");
  bool started;
  {
    NoRoomForThreads limit;
    ASSERT_TRUE(limit.active());
    // The limit lives only for this scope, so it is lifted before any assertion runs.
    started = f.loader->Start();
  }
  EXPECT_FALSE(started);
  ASSERT_EQ(f.owner.Completions().size(), 2u) << "completed unsent, at once";
  EXPECT_TRUE(f.session->SentObjects().empty());
  EXPECT_TRUE(f.loader->IsIdle());
  EXPECT_EQ(ReadFileBytes(cached), "cached");
  EXPECT_FALSE(fs::exists(fresh));

  // A worker that cannot hand over to a successor serves the next request itself.
  f.Queue("/c", "c.cv");
  f.Queue("/held", "held.cv");
  f.StartAndHold();
  {
    NoRoomForThreads limit;
    ASSERT_TRUE(limit.active());
    // The release happens under the limit. The held worker cannot start a successor, so it sends
    // /c itself, and the send order becomes /held then /c.
    f.session->Release();
    ASSERT_TRUE(f.owner.WaitForCompletions(4));
  }
  ASSERT_TRUE(WaitUntilIdle(*f.loader));
  EXPECT_EQ(f.session->SentObjects(), (std::vector<std::string>{"/held", "/c"}));
  EXPECT_EQ(ReadFileBytes(f.dir.File("c.cv")), "/c");
}
#endif

#ifndef _WIN32
// A full disk, made real with the file-size limit: the write fails and the queue goes on.
TEST(Downloader, FailedWriteEndsTheRequestAndTheQueueGoesOn) {
  // The soft file-size limit of 4096 bytes lets the 6-byte /small body through but makes writing
  // the 20000-byte body fail. Because /big is queued last, it completes first.
  Fixture f(kDownloadPages, {{"/big", {200, Large(20000)}}});
  const std::string small = f.Queue("/small", "small.cv");
  const std::string big = f.Queue("/big", "big.cv");
  // Without ignoring SIGXFSZ, a write past the limit would kill the process. With it ignored, the
  // write returns an error instead.
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit limited = old;
  limited.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  ASSERT_TRUE(f.loader->Start());
  const bool finished = f.owner.WaitForCompletions(2);
  // The limit and the handler are restored before the ASSERT, because a failing ASSERT returns
  // from the test and would otherwise leave them in place.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  ASSERT_TRUE(finished);
  const std::vector<Completion> done = f.owner.Completions();
  EXPECT_EQ(done[0].path, big);
  EXPECT_FALSE(done[0].fileExists);
  EXPECT_EQ(done[1].contents, "/small");
  EXPECT_FALSE(fs::exists(big));
}
#endif

}  // namespace
