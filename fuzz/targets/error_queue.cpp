// Fuzzes the error-report queue file (pending-errors.json) as the upload pass reads it: the
// input is written to a file of its own, the queue loaded from it, its records written in the
// file form and read back the same, and what was pending removed as an upload that sent it does.
#include "app/error_queue.h"

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovra;
  using namespace kovra::fuzz;
  const std::filesystem::path file = scratch_file("pending-errors.json");
  if (!write_scratch_file(file, input_text(data, size))) return 0;

  const auto records = load_error_queue(file);
  const std::string written = write_error_queue(records);
  fuzz_expect(write_scratch_file(file, written), "the queue file is written");
  fuzz_expect(load_error_queue(file) == records, "a written queue reads back the same");

  ErrorQueue queue(file);
  const std::vector<QueuedError> pending = pending_errors(queue);
  remove_sent_errors(queue, pending);
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  return 0;
}
