// The driver every fuzz target is linked with. Without arguments it reads standard input to its
// end and runs the target once on it: afl-fuzz hands each test case over that way, starting the
// process anew for every one. With arguments it runs the target once on each named file in turn
// (replaying seeds, crashes and hangs) and prints the name of each before it runs.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "fuzz_target.h"

namespace {

int run(const std::string& bytes) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    return run(input);
  }
  for (int i = 1; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 2;
    }
    std::string input{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::fprintf(stderr, "running %s\n", argv[i]);
    if (run(input) != 0) return 1;
  }
  return 0;
}
