// Decoding the text of the 97-2003 formats into the engine's UTF-8: UTF-16 as the formats store
// names and 16-bit text, and 8-bit text as windows-1252 (the WHATWG definition of that encoding,
// which leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D as the C1 controls of the same value).
//
// These decoders never fail: damaged input gives U+FFFD where it is damaged. Stateless; safe to
// use from any thread.
#pragma once

#include <string>
#include <string_view>

namespace kovra {

// UTF-16 bytes as UTF-8; an unpaired surrogate becomes U+FFFD. A trailing odd byte is dropped.
std::string utf16le_to_utf8(std::string_view bytes);
std::string utf16be_to_utf8(std::string_view bytes);

// 8-bit text as UTF-8, sniffing a byte-order mark first as a browser does: EF BB BF is read as
// UTF-8, FF FE as UTF-16LE, FE FF as UTF-16BE, the mark dropped; anything else is windows-1252.
std::string decode_8bit_text(std::string_view bytes);

}  // namespace kovra
