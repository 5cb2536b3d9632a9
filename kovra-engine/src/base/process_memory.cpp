#include "kovra/process_memory.h"

#include <malloc.h>

namespace kovra {

namespace {

// Blocks from this size on are mapped on their own (a fixed threshold also stops the C library
// from raising it as blocks are freed).
constexpr int kMappedBlockBytes = 1 << 20;

}  // namespace

void return_large_blocks_when_freed() { mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes); }

}  // namespace kovra
