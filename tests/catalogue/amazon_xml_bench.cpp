// The answer reader against a real XML parser (pugixml) doing the same extraction on the
// same bytes: the real Zwan artist answer and a synthetic page of ten heavy records.
// Prints the CPU time ratio pugixml / reader for each input after the usual table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <unistd.h>

#include "base/text.h"
#include "catalogue/amazon_xml.h"

namespace {

// Chooses which of the two byte sets `Bytes` returns. The `BENCHMARK_CAPTURE` lines pass it as the
// second argument.
enum Input { kMusicAnswer, kSyntheticPage };

// Reads the whole file in binary. A missing file gives an empty string rather than an error, and
// the agreement check in `SameAlbumCount` then skips the benchmark because no album is read.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Joins `times` copies of `piece`. A `times` of zero or below gives an empty string.
std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Shaped like the records of a real heavy music answer, elements the reader skips included.
std::string SyntheticRecord(int n) {
  // For n = 3 this is "B0000" + "10003" = "B000010003", so each of the ten records gets its own
  // id.
  const std::string asin = "B0000" + std::to_string(10000 + n);
  // The `&amp;` entity makes both parsers do entity work on every sentence of the long texts.
  const std::string words = "A measured, patient record with bright guitars &amp; a warm low end. ";
  // The url attribute holds `%26` escapes, not entities, so neither reader changes them.
  std::string record = "<Details url=\"http://www.amazon.com/exec/obidos/ASIN/" + asin +
                       "/corvantis03-20?dev-t=XBRW7TT3QHNMU%26camp=2025%26link_code=xm2\">\n<Asin>" + asin +
                       "</Asin>\n<ProductName>Album number " + std::to_string(n) +
                       "</ProductName>\n<Catalog>Music</Catalog>\n<Artists><Artist>Bj\xC3\xB6rk</Artist></Artists>\n"
                       "<ReleaseDate>12 March, 2002</ReleaseDate>\n<Manufacturer>Label</Manufacturer>\n";
  // Three picture elements: pugixml reads only the medium and large ones, so the small one is
  // bytes both readers must pass over.
  for (const char* size : {"Small", "Medium", "Large"}) {
    record += std::string("<ImageUrl") + size + ">http://images.amazon.com/images/P/" + asin + ".01." + size +
              ".jpg</ImageUrl" + size + ">\n";
  }
  // The list price is never extracted; the our and used prices are.
  record += "<ListPrice>$18.98</ListPrice><OurPrice>$14.99</OurPrice><UsedPrice>$3.49</UsedPrice>\n"
            "<SalesRank>15,122</SalesRank>\n<Tracks>\n";
  for (int t = 1; t <= 12; ++t) record += "<Track>Track title number " + std::to_string(t) + "</Track>\n";
  // Three browse nodes, of which at most two are kept. The description is skipped and carries
  // escaped markup.
  record += "</Tracks>\n<BrowseList>" +
            Repeat("<BrowseNode><BrowseName>Rock</BrowseName></BrowseNode>\n", 3) +
            "</BrowseList>\n<Media>Audio CD</Media>\n<ProductDescription>" + Repeat(words, 12) +
            "&lt;I>Liner notes&lt;/I></ProductDescription>\n<Reviews><AvgCustomerRating>4.5</AvgCustomerRating>"
            "<TotalCustomerReviews>3</TotalCustomerReviews>\n";
  // Three reviews, each with a comment of fourteen copies of `words`, to weight the page towards
  // long text values.
  for (int r = 0; r < 3; ++r) {
    record += "<CustomerReview><Rating>4</Rating><Summary>Worth it</Summary><Comment>" + Repeat(words, 8) +
              "&lt;P>" + Repeat(words, 6) + "</Comment></CustomerReview>\n";
  }
  return record + "</Reviews>\n<SimilarProducts>" + Repeat("<Product>B000042OI4</Product>", 5) +
         "</SimilarProducts>\n</Details>\n";
}

// Function-local statics are built once on first use, so reading the file and building the page
// stay outside every timed loop. The reference stays valid for the whole run.
const std::string& Bytes(Input input) {
  // `CORVANTIS_ANSWERS` must expand to a string literal, since it is joined to the file name by
  // adjacent-literal concatenation.
  static const std::string music = ReadFile(CORVANTIS_ANSWERS "/netamazon-music-artist-heavy-1.xml");
  static const std::string synthetic = [] {
    std::string page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProductInfo>\n<TotalPages>3</TotalPages>\n";
    for (int n = 0; n < 10; ++n) page += SyntheticRecord(n);
    return page + "</ProductInfo>\n";
  }();
  return input == kMusicAnswer ? music : synthetic;
}

// `Reset` comes before each load because `LoadAnswer` adds the page's records to the list kept
// since the last reset. Without it the list would grow every iteration. A null list counts as zero
// albums.
size_t ReadWithReader(const std::string& bytes, CAmazonXml& reader) {
  reader.Reset("k");
  reader.LoadAnswer(bytes);
  const CAlbumList* list = reader.GetAlbumList();
  return list ? list->size() : 0;
}

// `child_value` of an absent node is an empty string in pugixml, so a missing element reads as "".
std::string Ansi(pugi::xml_node node) { return text::AnsiFromUtf8(node.child_value()); }

// Clears the list on each call, so the previous iteration's albums are freed inside the timed
// loop, as the reader's `Reset` does on its side. A parse failure returns 0, which
// `SameAlbumCount` reports as disagreement.
size_t ReadWithPugixml(const std::string& bytes, CAlbumList& albums) {
  albums.clear();
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes.data(), bytes.size())) return 0;
  for (pugi::xml_node details : doc.child("ProductInfo").children("Details")) {
    auto album = std::make_unique<CAlbum>();
    album->SetArtistKey("k");
    album->SetDetailsUrl(text::AnsiFromUtf8(details.attribute("url").value()));
    album->SetAsin(Ansi(details.child("Asin")));
    album->SetProductName(Ansi(details.child("ProductName")));
    album->SetArtist(Ansi(details.child("Artists").child("Artist")));
    album->SetReleaseDate(Ansi(details.child("ReleaseDate")));
    album->SetImageUrlMedium(Ansi(details.child("ImageUrlMedium")));
    album->SetImageUrlLarge(Ansi(details.child("ImageUrlLarge")));
    // The prices are set only when their element exists, so an absent price never reaches the
    // setter as an empty value.
    if (pugi::xml_node price = details.child("OurPrice")) album->SetOurPrice(Ansi(price));
    if (pugi::xml_node price = details.child("UsedPrice")) album->SetUsedPrice(Ansi(price));
    for (pugi::xml_node track : details.child("Tracks").children("Track")) album->AddTrack(Ansi(track));
    int genres = 0;
    for (pugi::xml_node node : details.child("BrowseList").children("BrowseNode")) {
      // The post-increment stops at the third node. Nodes with counter values 0 and 1 are added,
      // and at 2 the loop breaks, so at most two genres are kept.
      if (genres++ == 2) break;
      album->AddGenre(Ansi(node.child("BrowseName")));
    }
    // A missing `Reviews` gives an empty node. Child lookups on it give empty nodes too, so the
    // rating reads "" and the review loop runs zero times.
    pugi::xml_node reviews = details.child("Reviews");
    album->SetRating(Ansi(reviews.child("AvgCustomerRating")));
    for (pugi::xml_node review : reviews.children("CustomerReview")) {
      album->AddReviewRating(Ansi(review.child("Rating")));
      album->AddReviewSummary(Ansi(review.child("Summary")));
      album->AddReviewComment(Ansi(review.child("Comment")));
    }
    // `push_front` puts the last record first, the same order the reader's list has.
    albums.push_front(std::move(album));
  }
  return albums.size();
}

// Uses its own reader and list, so nothing from the check carries into the timed runs. Only the
// counts are compared, and zero from the reader is taken as a missing answer.
bool SameAlbumCount(benchmark::State& state, const std::string& bytes) {
  CAmazonXml reader;
  CAlbumList albums;
  const size_t ours = ReadWithReader(bytes, reader);
  if (ours == 0 || ours != ReadWithPugixml(bytes, albums)) {
    state.SkipWithError("the two readers disagree, or the answer is missing");
    return false;
  }
  return true;
}

template <typename Read>
void Measure(benchmark::State& state, Input input, Read read) {
  const std::string& bytes = Bytes(input);
  // On disagreement the function returns before the loop, so nothing is timed for that input.
  if (!SameAlbumCount(state, bytes)) return;
  // `DoNotOptimize` on the count keeps the compiler from dropping the read.
  for (auto _ : state) benchmark::DoNotOptimize(read(bytes));
  // Turns time into throughput: for example, 1000 iterations of a 50,000-byte page report
  // 50,000,000 bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// One reader is reused across iterations, so building the reader itself is not timed.
void Reader(benchmark::State& state, Input input) {
  CAmazonXml reader;
  Measure(state, input, [&](const std::string& bytes) { return ReadWithReader(bytes, reader); });
}

void Pugixml(benchmark::State& state, Input input) {
  CAlbumList albums;
  Measure(state, input, [&](const std::string& bytes) { return ReadWithPugixml(bytes, albums); });
}

// Each capture is named "function/case", for example "Reader/music_answer", which is the form
// `ReportRuns` splits.
BENCHMARK_CAPTURE(Reader, music_answer, kMusicAnswer);
BENCHMARK_CAPTURE(Pugixml, music_answer, kMusicAnswer);
BENCHMARK_CAPTURE(Reader, synthetic_10_records, kSyntheticPage);
BENCHMARK_CAPTURE(Pugixml, synthetic_10_records, kSyntheticPage);

// The console table, then one ratio line per input that both readers ran on (the median
// when the run has repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // On a terminal `OO_Defaults` gives the coloured table. Piped output gets the plain tabular form
  // without colour escapes.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  // The table is printed first. After that, only plain iteration runs and the median aggregate are
  // recorded; runs with errors and the other aggregates are skipped.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) continue;
      // "Reader/music_answer": the reader, then the input.
      const std::string& name = run.run_name.function_name;
      const size_t slash = name.find('/');
      // Splits the name into input and reader, e.g. "Reader/music_answer" into
      // ["music_answer"]["Reader"]. With no slash, `npos + 1` wraps to 0, both keys become the
      // whole name, and no ratio line pairs it.
      double& time = times_[name.substr(slash + 1)][name.substr(0, slash)];
      // A median overrides any time stored before it. Otherwise only the first iteration run of a
      // name is kept, because `operator[]` starts the value at zero.
      if (median || time == 0) time = run.GetAdjustedCPUTime();
    }
  }

  // Inputs print in map order, so music_answer comes before synthetic_10_records. An input lacking
  // either reader, for example one filtered out or skipped, is left out, as is a zero reader time
  // that would divide by zero. For example, 300 over 100 prints 3.00.
  void PrintRatios() const {
    for (const auto& [input, byReader] : times_) {
      const auto ours = byReader.find("Reader");
      const auto pugi = byReader.find("Pugixml");
      if (ours == byReader.end() || pugi == byReader.end() || ours->second <= 0) continue;
      std::printf("ratio pugixml/reader %-22s %.2f\n", input.c_str(), pugi->second / ours->second);
    }
  }

 private:
  // Input name, then reader name, then adjusted CPU time per iteration.
  std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace

// A custom main instead of the stock one, so the ratios can print after every benchmark has
// reported.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // An unknown flag ends the program with status 1 before anything runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
