// Repairing, in a parsed PDF held in memory, the Type0 fonts whose /Encoding names one of the
// predefined GB code maps: their text is in GB or GBK byte codes, which a text extractor cannot
// turn into characters without the code map files. Each such font gets an embedded code map that
// reads one- and two-byte codes (`KovraGBK`), a ToUnicode map from GBK codes to Unicode (unless it
// has its own) and fixed glyph widths for its descendant font. The file itself is never written.
#pragma once

#include <cstddef>
#include <qpdf/QPDF.hh>
#include <string>
#include <string_view>

namespace kovra {

// The content of the embedded code map `KovraGBK`: 17 lines, each ended by a line feed.
inline constexpr std::string_view kKovraGbkCMap =
    "/CIDInit /ProcSet findresource begin\n"
    "12 dict begin\n"
    "begincmap\n"
    "/CMapName /KovraGBK def\n"
    "2 begincodespacerange\n"
    "<0000> <0080>\n"
    "<00008140> <0000FEFE>\n"
    "endcodespacerange\n"
    "1 begincidrange\n"
    "<00> <80> 0\n"
    "endcidrange\n"
    "1 begincidrange\n"
    "<8140> <FEFE> 0\n"
    "endcidrange\n"
    "endcmap\n"
    "end\n"
    "end\n";
static_assert(kKovraGbkCMap.size() == 261);

// The content of the ToUnicode map from GBK codes to Unicode: the printable ASCII codes to
// themselves, then every two-byte GBK code that decodes to one character of the Basic
// Multilingual Plane, in code order, in blocks of at most 100 entries. Built once per process;
// safe to call from any thread.
const std::string& gbk_to_unicode_cmap();

// Repairs every font of `pdf` that matches, visiting the objects in ascending (number,
// generation) order; objects of any other shape are passed over. Adds the code map stream and,
// when some font lacks a ToUnicode map, one shared ToUnicode stream as new objects. Answers the
// number of fonts repaired. May throw qpdf's exceptions on a damaged file.
std::size_t repair_gbk_fonts(QPDF& pdf);

}  // namespace kovra
