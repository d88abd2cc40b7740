// Times the whole-playlist repair run for scripts/bench-repair-run.sh, which starts the program;
// this starts the stand-in player.
//   repair_run_timing PLAYER.exe FOLDER COUNT RUNS
// It writes COUNT small MP3 files (tracks of four albums of the stand-in catalogue, in album
// order) into FOLDER\originals, has the running program search both artists by hand so that
// their answers and pictures are cached, and starts the player on a playlist of copies of the
// files. Each run then repairs fresh copies twice, printing one line each:
//   library_ms  the same run in this process: CPlaylistRuns over an in-memory playlist, each
//               entry's cached answers read, scored and its album picked as the Albums page
//               does, no player process and no window, and no undo journal;
//   journal_ms  that run again with the undo journal recording every file before its write
//               (a fresh journal each time);
//   program_ms  the program's "Repair all tracks of the playlist" against the stand-in player,
//               read from its status line;
// both from "Repairing 1 / COUNT" to "Playlist repaired", and how many files each changed.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "albums/album_results.h"
#include "base/files.h"
#include "catalogue/naming.h"
#include "catalogue/search.h"
#include "prefs/preferences.h"
#include "prefs/site_settings.h"
#include "tags/playlist_runs.h"
#include "tags/tag_manager.h"
#include "tests/app/timing_win.h"
#include "tests/catalogue/offline_queue.h"
#include "tests/catalogue/quiet_search_view.h"
#include "tests/support/playlist_player.h"
#include "tests/tags/mp3_fixture.h"

namespace {

struct Album {
  const char* artist;
  const char* title;
  std::vector<const char*> tracks;
};
const Album kAlbums[] = {
    {"The Beatles", "Please Please Me",
     {"I Saw Her Standing There", "Misery", "Anna (Go to Him)", "Chains", "Boys", "Ask Me Why", "Please Please Me",
      "Love Me Do", "P.S. I Love You", "Baby It's You", "Do You Want to Know a Secret", "A Taste of Honey",
      "There's a Place", "Twist and Shout"}},
    {"The Beatles", "Help!",
     {"Help!", "The Night Before", "You've Got to Hide Your Love Away", "I Need You", "Another Girl",
      "You're Going to Lose That Girl", "Ticket to Ride", "Act Naturally", "It's Only Love", "You Like Me Too Much",
      "Tell Me What You See", "I've Just Seen a Face", "Yesterday", "Dizzy Miss Lizzy"}},
    {"Pink Floyd", "The Dark Side of the Moon",
     {"Speak to Me", "Breathe", "On the Run", "Time", "The Great Gig in the Sky", "Money", "Us and Them",
      "Any Colour You Like", "Brain Damage", "Eclipse"}},
    {"Pink Floyd", "The Piper at the Gates of Dawn",
     {"Astronomy Domine", "Lucifer Sam", "Matilda Mother", "Flaming", "Pow R. Toc H.", "Interstellar Overdrive",
      "The Gnome", "Chapter 24", "The Scarecrow", "Bike"}},
};
constexpr int kId3Page = 3;
constexpr int kId3Status = 1009;
constexpr int kRepairAll = 5685;

// The text of a control of the program; its window thread answers between the messages it
// sends the player, even while a run holds it.
std::string Item(HWND page, int id) {
  char text[256] = "";
  DWORD_PTR copied = 0;
  SendMessageTimeoutA(GetDlgItem(page, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                      60000, &copied);
  return text;
}

bool Searching(HWND albums) { return Item(albums, 1005) == "Stop"; }

bool WaitFor(HWND albums, const std::string& statusPrefix) {
  for (int i = 0; i < 60000; ++i) {
    if (Item(albums, 1001).rfind(statusPrefix, 0) == 0 && !Searching(albums)) return true;
    Sleep(1);
  }
  return false;
}

void Search(HWND albums, const char* artist) {
  SetDlgItemTextA(albums, 1000, artist);
  SendMessageA(albums, WM_COMMAND, MAKEWPARAM(1005, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(albums, 1005)));
  while (Searching(albums)) Sleep(5);
}

struct Corpus {
  std::vector<std::string> names;
  std::string originals;

  // Fresh copies of the files in the folder; their paths.
  std::vector<std::string> CopyTo(const std::string& folder) const {
    CreateDirectoryA(folder.c_str(), nullptr);
    std::vector<std::string> paths;
    for (const std::string& name : names) {
      paths.push_back(folder + "\\" + name);
      if (!CopyFileA((originals + "\\" + name).c_str(), paths.back().c_str(), FALSE)) std::exit(3);
    }
    return paths;
  }
  int Changed(const std::vector<std::string>& paths) const {
    int changed = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) changed += ReadAll(paths[i]) != ReadAll(originals + "\\" + names[i]);
    return changed;
  }
};

Corpus MakeCorpus(const std::string& folder, int count) {
  Corpus corpus{{}, folder + "\\originals"};
  CreateDirectoryA(corpus.originals.c_str(), nullptr);
  std::vector<std::pair<const Album*, int>> tracks;
  for (const Album& album : kAlbums) {
    for (int t = 0; t < static_cast<int>(album.tracks.size()); ++t) tracks.emplace_back(&album, t);
  }
  for (int i = 0; i < count; ++i) {
    const auto& [album, t] = tracks[static_cast<std::size_t>(i) % tracks.size()];
    char name[160];
    std::snprintf(name, sizeof name, "%03d %s - %s.mp3", i + 1, album->artist, album->tracks[static_cast<std::size_t>(t)]);
    corpus.names.push_back(name);
    std::ofstream(corpus.originals + "\\" + name, std::ios::binary)
        << tagtest::SilentAudio(20) << tagtest::V1Tag(album->tracks[static_cast<std::size_t>(t)], album->artist,
                                                      album->title, "", "", t + 1, 255);
  }
  return corpus;
}

// The page a run works from, without windows: the cached results are scored and the album
// for tags picked as the Albums page does; the status line only notes the times.
class LibraryPage : public IPlaylistRunPage, public QuietSearchView {
 public:
  LibraryPage(CTagManager& tags, std::vector<std::string> entries)
      : tags_(tags), player_(std::move(entries)), search_(reader_, pages_, pictures_, *this, site_, store_) {}

  CPlayer& ActivePlayer() override { return player_; }
  int RefreshCurrent(const CAlbum* album) override {
    CPlayer* active = &player_;
    return tags_.RefreshCurrent(player_, player_, active, album);
  }
  void ShowStatus(const std::string& text) override {
    if (text.rfind("Repairing 1 / ", 0) == 0) started = Now();
    if (text == kPlaylistRepaired) ended = Now();
  }
  bool AskYesNo(const std::string&) override { return true; }
  void Warn(const std::string&) override {}
  bool IsSearching() override { return false; }
  void SearchCache(const std::string& artist) override { search_.StartSearch(artist, false, false); }
  void BeginSearch(const std::string& artist) override { SearchCache(artist); }
  void Repaint() override {}

  void SetResults(const CAlbumList* albums) override {
    const CAlbum* best = nullptr;
    if (albums && !albums->empty()) {
      ScoreAlbums(albums, tags_.GetCurrentTitle(), tags_.GetFile().GetInfo().Get(TagText::kAlbum));
      best = PickBestAlbum(albums, files::IsRegularFile);
    }
    tags_.BuildProposal(best);
  }
  void OnSearchDone(const CAlbumList* albums) override { SetResults(albums); }

  double started = 0;
  double ended = 0;

 private:
  CTagManager& tags_;
  testing_support::PlaylistPlayer player_;
  CAmazonXml reader_;
  OfflineQueue pages_, pictures_;
  const CSiteSettings site_;
  const int store_ = 0;
  CCatalogueSearch search_;
};

double LibraryRun(const std::string& folder, const std::vector<std::string>& paths, CUndoJournal* journal) {
  CPreferences prefs(folder + "\\" + kPreferenceFileName);
  CTagManager tags(prefs, CSiteSettings().WebsiteUrl());
  tags.SetJournal(journal);
  LibraryPage page(tags, paths);
  CPlaylistRuns(tags, prefs, page).RepairAll();
  return page.ended - page.started;
}

// The program's run, from the first progress text to the end message; 0 when it went wrong.
double ProgramRun(HWND sheet, HWND id3, HWND albums) {
  PostMessageA(id3, WM_COMMAND, kRepairAll, 0);
  HWND box = nullptr;
  for (int i = 0; i < 2000 && !box; ++i) {
    box = FindWindowA("#32770", "Corvantis");
    if (!box) Sleep(10);
  }
  if (!box) return 0;
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDYES)));
  double started = 0;
  const double asked = Now();
  for (;;) {
    const std::string status = Item(id3, kId3Status);
    if (!started && status.rfind("Repairing 1 / ", 0) == 0) started = Now();
    // Until this run's first step shows, the line may still hold the last run's end.
    if (started && status == kPlaylistRepaired) break;
    if (!IsWindow(sheet) || (!started && Now() - asked > 60000)) return 0;
    Sleep(1);
  }
  const double ended = Now();
  // The run ends with a search for the restored track's artist.
  if (!WaitFor(albums, "The Beatles - ")) return 0;
  return started ? ended - started : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  const std::string player = argv[1];
  std::string folder = argv[2];
  for (char& c : folder) {
    if (c == '/') c = '\\';
  }
  const int count = std::atoi(argv[3]), runs = std::atoi(argv[4]);
  const Corpus corpus = MakeCorpus(folder, count);

  // The sheet may show its caption before it holds every page.
  HWND sheet = nullptr, albums = nullptr, id3 = nullptr;
  for (int i = 0; i < 1200 && !(albums && id3); ++i) {
    sheet = FindWindowA(nullptr, "Corvantis - Ready");
    albums = sheet ? FindPage(sheet, "Albums") : nullptr;
    id3 = sheet ? FindPage(sheet, "ID3 Manager") : nullptr;
    if (!(albums && id3)) Sleep(50);
  }
  if (!albums || !id3) {
    std::fprintf(stderr, "no program window with its pages\n");
    return 1;
  }
  Search(albums, "Pink Floyd");
  Search(albums, "The Beatles");
  SetCacheFolder(folder + "\\cache");

  const std::vector<std::string> entries = corpus.CopyTo(folder + "\\playlist");
  std::string list;
  for (const std::string& entry : entries) list += entry + "\r\n";
  std::ofstream(folder + "\\playlist.m3u", std::ios::binary) << list;
  std::string command = "\"" + player + "\" --play --track-seconds 3600 \"" + folder + "\\playlist.m3u\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return 1;
  SendMessageA(sheet, PSM_SETCURSEL, kId3Page, 0);
  int status = WaitFor(albums, "The Beatles - Please Please Me") ? 0 : 1;
  if (status != 0) std::fprintf(stderr, "the program did not follow the player\n");

  for (int run = 0; run < runs && status == 0; ++run) {
    const std::vector<std::string> library = corpus.CopyTo(folder + "\\library");
    const double libraryMs = LibraryRun(folder, library, nullptr);
    std::printf("library_ms %.1f changed %d\n", libraryMs, corpus.Changed(library));
    corpus.CopyTo(folder + "\\library");
    CUndoJournal journal(folder + "\\cvundo-bench.dat");
    DeleteFileA(journal.GetPath().c_str());
    const double journalMs = LibraryRun(folder, library, &journal);
    std::printf("journal_ms %.1f changed %d\n", journalMs, corpus.Changed(library));
    corpus.CopyTo(folder + "\\playlist");
    const double programMs = ProgramRun(sheet, id3, albums);
    if (programMs <= 0) {
      std::fprintf(stderr, "the program's run did not end as expected\n");
      status = 1;
    }
    std::printf("program_ms %.1f changed %d\n", programMs, corpus.Changed(entries));
    std::fflush(stdout);
  }
  HWND main = FindWindowA("Winamp v1.x", nullptr);
  if (main) PostMessageA(main, WM_CLOSE, 0, 0);
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return status;
}
