// XML entries in their own encoding. The parts the reader parses are UTF-8; other XML entries of a
// package (properties, custom XML, relationships) may be UTF-16, as XML allows. Rewriting such an
// entry as UTF-8, or repairing it as if it were, would corrupt it; so an entry is decoded from
// the encoding it is in, rewritten, and written back in that encoding.
//
// Stateless; safe from any thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kovra {

// `rewrite` applied to the XML entry `bytes` in its own encoding:
//   - valid UTF-8 (with or without a byte-order mark): rewritten as it is;
//   - UTF-16, little- or big-endian, told by its byte-order mark or by "<?" in its first four
//     bytes: decoded to UTF-8, rewritten, and encoded back the same way (mark included);
// Anything else (an 8-bit encoding, damaged UTF-16) gives nothing: the caller keeps the bytes.
std::optional<std::string> rewrite_in_own_encoding(
    std::string_view bytes, const std::function<std::string(std::string_view)>& rewrite);

}  // namespace kovra
