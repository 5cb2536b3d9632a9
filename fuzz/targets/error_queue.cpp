// Fuzzes the error-report queue file (pending-errors.json) as the upload pass reads it: the
// input is written to a file of its own, the queue loaded from it, its records written in the
// file form and read back the same, and what was pending removed as an upload that sent it does.
// The file lies in memory (/dev/shm) where there is such a folder, since the queue syncs what it
// writes.
#include "app/error_queue.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_target.h"

namespace kovra::fuzz {
namespace {

std::filesystem::path queue_file() {
  std::error_code ec;
  const std::filesystem::path shm = "/dev/shm";
  const std::filesystem::path folder =
      std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
  return folder / ("kovra-fuzz-queue-" + std::to_string(::getpid()) + ".json");
}

bool put(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace
}  // namespace kovra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovra;
  using namespace kovra::fuzz;
  const std::filesystem::path file = queue_file();
  if (!put(file, input_text(data, size))) return 0;

  const auto records = load_error_queue(file);
  const std::string written = write_error_queue(records);
  fuzz_expect(put(file, written), "the queue file is written");
  fuzz_expect(load_error_queue(file) == records, "a written queue reads back the same");

  ErrorQueue queue(file);
  const std::vector<QueuedError> pending = pending_errors(queue);
  remove_sent_errors(queue, pending);
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  return 0;
}
