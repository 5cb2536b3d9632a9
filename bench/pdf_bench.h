// The PDF rendering run of the benchmark binary (see pdf_bench.cpp).
#pragma once

namespace kovra::bench {

// Handles --render-pdf: answers true when it did (then the benchmarks are not run).
bool render_pdf_if_asked(int argc, char** argv);

}  // namespace kovra::bench
