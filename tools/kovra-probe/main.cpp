// kovra-probe: runs the real engine and command layer from the command line, for development,
// checks and benchmarks. Not part of the product.
//
//   kovra-probe rules                       raw rule-detector spans (JSON)
//   kovra-probe detect [--free-text]        what the detect command answers (JSON, one line)
//   (detect and mask load the named-entity model from the folder `models` beside the program,
//   or from --models DIR; without one they report the loading error once and run on rules;
//   --threads N detects a long text on N threads, 1 on the calling thread alone)
//   kovra-probe mask [--style S] [--mapping-out FILE]
//                                           the desensitised text of a fresh session
//   kovra-probe restore --mapping FILE      the text with placeholders put back
//   kovra-probe invoke COMMAND 'JSON' [--data DIR] [--models DIR] [--answer PATH|cancel]...
//                      [--then COMMAND 'JSON']...
//                                           commands run through the command bridge (invoke.cpp)
//
// Exit status: 0 on success, 1 on a usage error or a command's error, 2 for unreadable input or
// files.
#include <iostream>
#include <string_view>

#include "kovra/process_memory.h"
#include "probe.h"

namespace kovra {

int usage() {
  std::cerr << "usage: kovra-probe rules | detect [--free-text] | "
               "mask [--style Placeholder|Partial|Stars] [--mapping-out FILE] | "
               "restore --mapping FILE\n"
               "  detect and mask: [--models DIR] [--threads N]\n"
               "       kovra-probe invoke COMMAND 'JSON-ARGS' [--data DIR] [--models DIR] "
               "[--answer PATH|cancel]... [--then COMMAND 'JSON-ARGS']...\n";
  return 1;
}

}  // namespace kovra

int main(int argc, char** argv) {
  kovra::return_large_blocks_when_freed();
  if (argc >= 2 && std::string_view(argv[1]) == "invoke") return kovra::run_invoke(argc, argv);
  return kovra::run_engine_probe(argc, argv);
}
