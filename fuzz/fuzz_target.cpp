/*
 * Turns a broken expectation into an abort, which a fuzzer records as a crash, and gives fuzz
 * targets a way to cut one input in two and to put bytes into a file.
 */
#include "fuzz_target.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace kovra::fuzz {

void fuzz_expect(bool holds, std::string_view what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz expectation broken: %.*s\n", static_cast<int>(what.size()),
               what.data());
  std::abort();
}

// Only the first NUL splits: "a\0b\0c" gives "a" and "b\0c". The flag tells "a\0" from "a", whose
// second parts are both empty.
InputParts split_at_nul(std::string_view input) {
  const std::size_t nul = input.find('\0');
  if (nul == std::string_view::npos) return {input, {}, false};
  return {input.substr(0, nul), input.substr(nul + 1), true};
}

std::filesystem::path scratch_file(std::string_view name) {
  std::error_code ec;
  const std::filesystem::path shm = "/dev/shm";
  const std::filesystem::path folder =
      std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
  // The process id keeps fuzzers running side by side from sharing a file.
  return folder / ("kovra-fuzz-" + std::to_string(::getpid()) + "-" + std::string(name));
}

bool write_scratch_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace kovra::fuzz
