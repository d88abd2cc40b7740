// Repairing 1,000 MP3 files: this program's tag writer against TagLib in the same process and
// Debian's id3v2 command-line tool, each writing the same frames to copies of the same files.
// Each run also counts the files whose audio moved (the tag changed its size), the files that
// were rewritten whole (a new file in place of the old one), and of those the ones whose new
// tag would have fitted into the old one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/urllinkframe.h>

#include <filesystem>
#include <string>
#include <vector>

#include "player/player.h"
#include "prefs/preferences.h"
#include "prefs/site_settings.h"
#include "tags/tag_manager.h"
#include "tests/support/test_support.h"
#include "tests/tags/mp3_fixture.h"
#include "tests/tags/tag_test_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace tagtest;

constexpr int kFiles = 1000;

const std::vector<std::string> kTexts = {"3",   "A Song Title", "An Artist",        "An Album Title",
                                         "2004", "Pop",         "A short note",     "(c) 2004 Someone",
                                         CSiteSettings().WebsiteUrl(), "Corvantis"};

// Four kinds of file, 62.5 KB of audio each: a tag with 1 KB of padding (the new tag fits),
// a tag without padding (it must grow), no tag at all, and a tag with 8 KB of padding (fits,
// but leaves more than 4 KB of padding over).
std::string Mp3(int i) {
  const std::vector<std::string> frames = {TextFrame("TIT2", "Old title " + std::to_string(i)),
                                           TextFrame("TPE1", "Old artist"), TextFrame("TALB", "Old album"),
                                           TextFrame("TRCK", std::to_string(i % 20 + 1))};
  const std::string audio = SilentAudio(150);
  const std::string v1 = V1Tag("Old title", "Old artist", "Old album", "1990", "", i % 20 + 1, 13);
  switch (i % 4) {
    case 0: return V23Tag(frames, 1024) + audio + v1;
    case 1: return V23Tag(frames, 0) + audio + v1;
    case 2: return audio;
    default: return V23Tag(frames, 8192) + audio + v1;
  }
}

// The size of the leading ID3v2 tag, and the bytes its frames use (up to the padding).
struct TagRoom {
  std::size_t size = 0;
  std::size_t used = 0;
};
TagRoom Room(const std::string& bytes) {
  TagRoom room;
  room.size = SplitMp3(bytes).v2.size();
  std::size_t p = 10;
  while (p + 10 <= room.size && bytes[p] != '\0') {
    std::size_t frame = 0;
    for (int k = 4; k < 8; ++k) frame = frame << 8 | static_cast<unsigned char>(bytes[p + k]);
    p += 10 + frame;
  }
  room.used = room.size ? p : 0;
  return room;
}

class Corpus {
 public:
  Corpus() {
    fs::create_directories(originals_);
    fs::create_directories(work_);
    for (int i = 0; i < kFiles; ++i) testing_support::WriteFileBytes(Original(i), Mp3(i));
  }
  ~Corpus() { fs::remove_all(root_); }
  void Restore() const {
    for (int i = 0; i < kFiles; ++i) fs::copy_file(Original(i), Work(i), fs::copy_options::overwrite_existing);
  }
  std::string Original(int i) const { return (originals_ / (std::to_string(i) + ".mp3")).string(); }
  std::string Work(int i) const { return (work_ / (std::to_string(i) + ".mp3")).string(); }

 private:
  const fs::path root_ = fs::temp_directory_path() / ("cvt-tags-bench-" + std::to_string(::getpid()));
  const fs::path originals_ = root_ / "originals";
  const fs::path work_ = root_ / "work";
};

const Corpus& TheCorpus() {
  static const Corpus corpus;
  return corpus;
}

// No player runs: every call does nothing.
class NoPlayer : public CPlayer {
 public:
  std::intptr_t Play() override { return 0; }
  std::intptr_t Stop() override { return 0; }
  std::intptr_t JumpToTime(std::int32_t) override { return 0; }
  std::intptr_t GetOutputTime() override { return 0; }
  int UpdateEntry(const std::string&, std::int32_t) override { return 0; }
  std::intptr_t Next() override { return 0; }
  std::intptr_t Previous() override { return 0; }
  int IsPlaying() override { return 0; }
  std::string GetPlaylistFile(std::int32_t) override { return {}; }
  int Find() override { return 0; }
  std::intptr_t InsertFile(const std::string&, std::int32_t) override { return 0; }
  std::intptr_t DeleteIndex(std::int32_t) override { return 0; }
  std::int32_t GetListPos() override { return -1; }
  std::intptr_t SetListPos(std::int32_t) override { return 0; }
  std::int32_t GetListLength() override { return 0; }
};

// Writes the frames into one file; false when that failed.
using Writer = bool (*)(const std::string& path, bool tenFrames);

bool WriteWithCorvantis(const std::string& path, bool tenFrames) {
  static CPreferences prefs(std::string("/nonexistent/cvpf.dat"));
  static CTagManager manager(prefs, CSiteSettings().WebsiteUrl());
  static NoPlayer player;
  prefs.m_bV1Only = tenFrames ? 0 : 1;
  manager.GetFile().LoadFile(path);
  manager.GetProposal() = Proposal(kTexts);
  return manager.RepairFile(player) == 1;
}

bool WriteWithId3v2(const std::string& path, bool tenFrames) {
  std::vector<std::string> args = {"id3v2", "-T", kTexts[0], "-t", kTexts[1], "-a", kTexts[2], "-A", kTexts[3],
                                   "-y", kTexts[4], "--TCON", kTexts[5], "-c", kTexts[6]};
  if (tenFrames) args.insert(args.end(), {"--TCOP", kTexts[7], "--WXXX", kTexts[8], "--TENC", kTexts[9]});
  args.push_back(path);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "id3v2", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Both tag versions, written as version 2.3 like the program's, with the texts set through the
// union of the two tags so that the version 1 tag gets them as well.
bool WriteWithTagLib(const std::string& path, bool tenFrames) {
  TagLib::MPEG::File file(path.c_str(), false);
  if (!file.isValid()) return false;
  TagLib::ID3v2::Tag* v2 = file.ID3v2Tag(true);
  file.ID3v1Tag(true);
  TagLib::Tag* both = file.tag();
  both->setTrack(static_cast<unsigned>(std::stoi(kTexts[0])));
  both->setTitle(kTexts[1]);
  both->setArtist(kTexts[2]);
  both->setAlbum(kTexts[3]);
  both->setYear(static_cast<unsigned>(std::stoi(kTexts[4])));
  both->setGenre(kTexts[5]);
  both->setComment(kTexts[6]);
  if (tenFrames) {
    for (const auto& [id, text] : {std::pair{"TCOP", kTexts[7]}, std::pair{"TENC", kTexts[9]}}) {
      v2->removeFrames(id);
      auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::Latin1);
      frame->setText(text);
      v2->addFrame(frame);
    }
    v2->removeFrames("WXXX");
    auto* url = new TagLib::ID3v2::UserUrlLinkFrame();
    url->setUrl(kTexts[8]);
    v2->addFrame(url);
  }
  return file.save(TagLib::MPEG::File::AllTags, TagLib::File::StripNone, TagLib::ID3v2::v3,
                   TagLib::File::DoNotDuplicate);
}

ino_t Inode(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_ino;
}

void Repair(benchmark::State& state, Writer write) {
  const Corpus& corpus = TheCorpus();
  const bool tenFrames = state.range(0) == 10;
  int failures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    corpus.Restore();
    state.ResumeTiming();
    for (int i = 0; i < kFiles; ++i) failures += write(corpus.Work(i), tenFrames) ? 0 : 1;
  }
  // Once more, untimed, to see which files were rewritten whole.
  corpus.Restore();
  int moved = 0, whole = 0, wholeThoughFitting = 0;
  for (int i = 0; i < kFiles; ++i) {
    const TagRoom before = Room(testing_support::ReadFileBytes(corpus.Work(i)));
    const ino_t inode = Inode(corpus.Work(i));
    write(corpus.Work(i), tenFrames);
    const TagRoom after = Room(testing_support::ReadFileBytes(corpus.Work(i)));
    if (after.size != before.size) ++moved;
    if (Inode(corpus.Work(i)) == inode) continue;
    ++whole;
    if (before.size > 0 && after.used <= before.size) ++wholeThoughFitting;
  }
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(kFiles) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
  state.counters["failed"] = failures;
  state.counters["moved"] = moved;
  state.counters["whole"] = whole;
  state.counters["whole_fitting"] = wholeThoughFitting;
}

BENCHMARK_CAPTURE(Repair, corvantis, &WriteWithCorvantis)->Arg(7)->Arg(10)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Repair, taglib, &WriteWithTagLib)->Arg(7)->Arg(10)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Repair, id3v2_tool, &WriteWithId3v2)->Arg(7)->Arg(10)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
