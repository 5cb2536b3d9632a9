// Text between its written XML form and plain text. Office parts are read and written as text,
// never parsed into a tree: the readers decode the references inside the pieces they take with
// `xml_unescape`, and the writers escape what they put into a part with `xml_escape`.
//
//   xml_unescape("A&amp;B&#x4E2D;");  // "A&B中"
//   xml_escape("a<b&c");               // "a&lt;b&amp;c"
//
// Stateless; safe to call from any thread (the one pattern is compiled once per process).
#pragma once

#include <string>
#include <string_view>

namespace kovra {

// `text` with every "&" written "&amp;", then every "<" written "&lt;" and every ">" "&gt;".
// Double quotes and apostrophes stay as they are. Never fails.
std::string xml_escape(std::string_view text);

// Valid UTF-8 `text` with its references decoded: "&lt;", "&gt;", "&amp;", "&quot;" and "&apos;"
// by their characters, "&#x" hexadecimal digits ";" and "&#" decimal digits ";" by the character
// with that code. A numeric reference whose digits are not ASCII, whose number does not fit in
// 32 bits or whose code is not a Unicode scalar value (a surrogate, or above U+10FFFF) is removed.
// Everything else stays: "&#X41;", unknown entity names and a lone "&". Decodes one level only
// ("&amp;lt;" gives "&lt;"). A text without "&" comes back as a copy without any matching.
std::string xml_unescape(std::string_view text);

}  // namespace kovra
