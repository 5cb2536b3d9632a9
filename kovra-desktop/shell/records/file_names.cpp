// Sanitising proposed file names.
#include "records/file_names.h"

namespace kovra {

// Swaps byte for byte: "a/b:c" becomes "a_b_c", and an empty name stays empty.
std::string sanitize_file_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    // Where char is signed, a byte of a non-ASCII UTF-8 character is negative and without the cast
    // would pass for a control character.
    auto byte = static_cast<unsigned char>(c);
    bool refused = byte < 0x20 || byte == 0x7F ||
                   std::string_view(R"(/\:*?"<>|)").find(c) != std::string_view::npos;
    out.push_back(refused ? '_' : c);
  }
  if (out == "." || out == "..") out = "_";
  return out;
}

}  // namespace kovra
