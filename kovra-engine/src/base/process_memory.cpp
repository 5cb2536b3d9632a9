#include "kovra/process_memory.h"

#include <malloc.h>

namespace kovra {

namespace {

// Blocks from this size on are mapped on their own (a fixed threshold also stops the C library
// from raising it as blocks are freed).
constexpr int kMappedBlockBytes = 1 << 20;
// Free memory the top of the heap keeps before it is handed back, and the room added whenever the
// heap grows. Detection makes and frees blocks below the mapping threshold one after another;
// with the C library's defaults (128 KiB each) the heap shrank and grew again between them, and
// every page it grew by was faulted in anew (on 1 MiB of English text 2,850 of 9,730 page
// faults, for 0.3 MB less peak memory).
constexpr int kKeptTopBytes = 8 << 20;
constexpr int kTopPadBytes = 4 << 20;

}  // namespace

void return_large_blocks_when_freed() {
  mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
  mallopt(M_TRIM_THRESHOLD, kKeptTopBytes);
  mallopt(M_TOP_PAD, kTopPadBytes);
}

}  // namespace kovra
