// kovra/process_memory.h: how the process hands memory back to the system.
//
// Detecting a long text builds several large temporary tables one after another. By default the C
// library raises its threshold for mapping large blocks each time such a block is freed, and
// blocks below the raised threshold then stay in the process after they are freed: on 20 MiB of
// English text that kept about 80 MB more than the detection needed. Programs that detect long
// texts call this once at start, before their threads:
//
//   int main(int argc, char** argv) {
//     kovra::return_large_blocks_when_freed();
//     ...
//   }
#pragma once

namespace kovra {

// Large blocks (1 MiB and more) are mapped on their own and returned to the system when freed,
// whatever was freed before; the heap of smaller blocks keeps up to 8 MiB free at its top instead
// of shrinking and growing again between one block and the next.
void return_large_blocks_when_freed();

}  // namespace kovra
