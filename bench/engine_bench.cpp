// Speed of detection, masking and restoring over generated corpora, and of detection over
// adversarial inputs. `kovra_bench --corpus-out=FILE --corpus-bytes=N [--corpus-kind=K]` writes
// a corpus instead, for timing whole detection runs and their peak memory with kovra-probe.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "corpus.h"
#include "kovra/engine.h"
#include "kovra/masking.h"
#include "ocr_bench.h"
#include "pdf_bench.h"
#include "picture_bench.h"

namespace kovra::bench {
namespace {

constexpr std::size_t kMiB = 1 << 20;

// Both texts are built on the first call, whichever size is asked for, and then live until the
// process ends, so callers may hold the reference. Any size other than kMiB answers the 10 MiB
// text; a third size needs a static of its own.
const std::string& corpus(std::size_t bytes) {
  static const std::string one = contract_corpus(kMiB);
  static const std::string ten = contract_corpus(10 * kMiB);
  return bytes == kMiB ? one : ten;
}

// The engine is built once, before the loop, so only detection is timed. The text is borrowed and
// must outlive the run, which is why callers pass static strings.
void run_detection(benchmark::State& state, const std::string& text) {
  Engine engine = engine_new();
  for (auto _ : state) {
    Result<std::vector<Span>> spans = detect_spans(engine, text, true);
    benchmark::DoNotOptimize(spans);
  }
  // The library wants the total over all iterations: 10 passes over 1 MiB are reported as 10 MiB,
  // which it divides by the elapsed time.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_DetectSpans(benchmark::State& state) {
  run_detection(state, corpus(static_cast<std::size_t>(state.range(0))));
}
// Each Arg is a text size in bytes that reaches corpus() through range(0), so only the two sizes
// it holds are measured under their right label.
BENCHMARK(BM_DetectSpans)->Arg(kMiB)->Arg(10 * kMiB)->Unit(benchmark::kMillisecond)->MinTime(1);

void BM_DetectEnglish(benchmark::State& state) {
  // The library may call this function several times while it settles on an iteration count; the
  // static keeps the text from being generated again each time.
  static const std::string english = english_business_corpus(kMiB);
  run_detection(state, english);
}
BENCHMARK(BM_DetectEnglish)->Unit(benchmark::kMillisecond);

// Many findings of one kind in a row: resolution must stay linear in the number of spans.
constexpr std::string_view kBuildingPiece = "位于阳光小区3栋，";
// The comma in front and the full stop behind keep neighbouring copies apart: every name in the
// repeated text stands between punctuation marks.
constexpr std::string_view kCityOrgPiece = "，深圳市腾讯。";

void BM_DetectRepeated(benchmark::State& state) {
  static const std::string building = repeated(kBuildingPiece, 1600 * 1000);
  static const std::string city_org = repeated(kCityOrgPiece, 1600 * 1000);
  run_detection(state, state.range(0) == 0 ? building : city_org);
}
// The single argument name lists the inputs in the order of their numbers, 0 for building and 1
// for city_org, and has to follow the choice made in the function.
BENCHMARK(BM_DetectRepeated)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"building_1.6M|city_org_1.6M"})
    ->Unit(benchmark::kMillisecond);

void BM_DetectAdversarial(benchmark::State& state) {
  static const std::string dotted = dotted_letters(200 * 1024);
  static const std::string digits = spaced_digits(100 * 1024);
  static const std::string plain = plain_corpus(kMiB);
  // range(0) indexes this array directly, so the Args registered below must stay within 0 to 2 and
  // the name list must keep the same order.
  const std::string* inputs[] = {&dotted, &digits, &plain};
  run_detection(state, *inputs[state.range(0)]);
}
BENCHMARK(BM_DetectAdversarial)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgNames({"dotted_200K|digits_100K|plain_1M"})
    ->Unit(benchmark::kMillisecond);

// The spans of the 1 MiB corpus, detected once.
const std::vector<Span>& corpus_spans() {
  // The lambda runs once and its engine is gone afterwards; only the spans stay. They belong to
  // corpus(kMiB) and must be used with that text alone. If detection fails the list is empty, and
  // the "spans" counter of BM_MaskText then shows 0.
  static const std::vector<Span> spans = [] {
    Engine engine = engine_new();
    return detect_spans(engine, corpus(kMiB), true).value_or(std::vector<Span>{});
  }();
  return spans;
}

void BM_MaskText(benchmark::State& state) {
  const std::string& text = corpus(kMiB);
  const std::vector<Span>& spans = corpus_spans();
  for (auto _ : state) {
    // A new session for every pass, so that each one does the same work; a shared session would
    // carry the state of earlier passes into later ones.
    MaskSession session;
    std::string masked = mask_text(text, spans, session);
    benchmark::DoNotOptimize(masked);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["spans"] = static_cast<double>(spans.size());
}
BENCHMARK(BM_MaskText)->Unit(benchmark::kMillisecond);

void BM_RestoreText(benchmark::State& state) {
  const std::string& text = corpus(kMiB);
  MaskSession session;
  // Masking fills the session that restoring reads, so it has to come first and use the same
  // session. It happens once, outside the timing.
  const std::string masked = mask_text(text, corpus_spans(), session);
  for (auto _ : state) {
    std::string restored = restore_text(masked, session);
    benchmark::DoNotOptimize(restored);
  }
  // The rate counts the masked text, which is what restoring reads, not the original corpus.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * masked.size()));
}
BENCHMARK(BM_RestoreText)->Unit(benchmark::kMillisecond);

// The corpus named by --corpus-kind: contract (the default), english, plain, building or
// city_org (the repeated inputs).
std::string named_corpus(std::string_view kind, std::size_t bytes) {
  if (kind == "english") return english_business_corpus(bytes);
  if (kind == "plain") return plain_corpus(bytes);
  if (kind == "building") return repeated(kBuildingPiece, bytes);
  if (kind == "city_org") return repeated(kCityOrgPiece, bytes);
  // Any other kind ends up here as well, not just "contract".
  return contract_corpus(bytes);
}

// Handles --corpus-out: answers true when it did (then the benchmarks are not run).
bool write_corpus(int argc, char** argv) {
  std::string out;
  std::string kind = "contract";
  std::size_t bytes = 10 * kMiB;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // The numbers are the lengths of the option prefixes, 13 for "--corpus-out=", and must change
    // with them. When an option is repeated, the last one wins.
    if (arg.starts_with("--corpus-out=")) out = std::string(arg.substr(13));
    if (arg.starts_with("--corpus-kind=")) kind = std::string(arg.substr(14));
    if (arg.starts_with("--corpus-bytes=")) bytes = std::strtoull(argv[i] + 15, nullptr, 10);
  }
  // Kind and size have no effect without an output file. They stay in argv, and main then ends
  // with 1 because the benchmark library does not know them.
  if (out.empty()) return false;
  std::ofstream(out, std::ios::binary) << named_corpus(kind, bytes);
  return true;
}

}  // namespace
}  // namespace kovra::bench

int main(int argc, char** argv) {
  // The program's own options are handled before the library sees the arguments, since it would
  // report them as unrecognized. The first handler that answers true ends the run.
  if (kovra::bench::write_corpus(argc, argv)) return 0;
  if (kovra::bench::render_pdf_if_asked(argc, argv)) return 0;
  if (kovra::bench::picture_run_if_asked(argc, argv)) return 0;
  if (kovra::bench::ocr_page_out_if_asked(argc, argv)) return 0;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
