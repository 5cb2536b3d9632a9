// The picture decoding runs of the benchmark binary (see picture_bench.cpp).
#pragma once

namespace kovra::bench {

// Handles --picture-out and --decode-picture: answers true when it did (then the benchmarks are
// not run).
bool picture_run_if_asked(int argc, char** argv);

}  // namespace kovra::bench
