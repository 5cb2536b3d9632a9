// The recognition runs of the benchmark binary (see ocr_bench.cpp).
#pragma once

namespace kovra::bench {

// Handles --ocr-page-out=FILE (the benchmark's A4 page as a PNG): answers true when it did (then
// the benchmarks are not run).
bool ocr_page_out_if_asked(int argc, char** argv);

}  // namespace kovra::bench
