// What every fuzz target shares. A target defines `LLVMFuzzerTestOneInput`, which takes one input
// of any bytes, hands it to the reader under test the way the application would, and checks what
// must hold of every answer; driver.cpp calls it once per input. A target answers 0 for every
// input it survives; a broken expectation ends the process through `fuzz_expect`, which afl-fuzz
// counts as a crash like any sanitizer report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace kovra::fuzz {

// The input as text (any bytes; not necessarily UTF-8).
inline std::string_view input_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Ends the process with a message on standard error and an abort when `holds` is false.
void fuzz_expect(bool holds, std::string_view what);

// Splits `input` at its first NUL byte: the part before it and the part after it (none when the
// input has no NUL byte).
struct InputParts {
  std::string_view first;
  std::string_view rest;
  bool has_rest = false;
};
InputParts split_at_nul(std::string_view input);

// A file of this process's own, for readers that take a path: "kovra-fuzz-<pid>-<name>" in
// /dev/shm where there is such a folder (the readers sync what they write), else in the temporary
// folder. The target removes it when done.
std::filesystem::path scratch_file(std::string_view name);

// Replaces the content of `path` with `bytes`; false when that fails.
bool write_scratch_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace kovra::fuzz
