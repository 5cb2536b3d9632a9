// Font repair for text in the predefined GB encodings.

#include "pdf/gbk_font_repair.h"

#include <unicode/ucnv.h>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace kovra {
namespace {

// The predefined GB code maps whose fonts are repaired.
constexpr std::array<std::string_view, 10> kGbEncodings = {
    "/GBK2K-H",   "/GBK2K-V",    "/GB-EUC-H",   "/GB-EUC-V",   "/GBK-EUC-H",
    "/GBK-EUC-V", "/GBpc-EUC-H", "/GBpc-EUC-V", "/GBKp-EUC-H", "/GBKp-EUC-V",
};

// The CMap format allows at most 100 entries in one bfchar block.
constexpr std::size_t kEntriesPerBlock = 100;

struct ConverterClose {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// The one character a two-byte GBK code decodes to, or none when it decodes to none, to more
// than one, or to one outside the Basic Multilingual Plane.
std::optional<char16_t> decode_gbk_pair(UConverter* converter, unsigned lead, unsigned trail) {
  const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  // Room for more than one unit lets a code that decodes to several show up as a length other than
  // 1.
  UChar out[4];
  UErrorCode status = U_ZERO_ERROR;
  // Clears whatever state an earlier, possibly failed, pair left in the converter.
  ucnv_reset(converter);
  const int32_t length = ucnv_toUChars(converter, out, 4, bytes, 2, &status);
  if (U_FAILURE(status) || length != 1 || U16_IS_SURROGATE(out[0])) return std::nullopt;
  return static_cast<char16_t>(out[0]);
}

// Collects (code, character) pairs, printable ASCII first and then the two-byte codes in ascending
// order, and writes them out as CMap text. If the converter can't be set up, the map holds the
// ASCII pairs alone.
std::string build_gbk_to_unicode_cmap() {
  std::vector<std::pair<unsigned, char16_t>> pairs;
  for (unsigned c = 0x20; c <= 0x7E; ++c) pairs.emplace_back(c, static_cast<char16_t>(c));
  // GBK is the two-byte part of GB 18030, whose decoder is the one web browsers use for GBK.
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterClose> converter(ucnv_open("gb18030", &status));
  if (U_SUCCESS(status)) {
    // By default ICU replaces undecodable bytes with U+FFFD; stopping instead turns them into an
    // error, so decode_gbk_pair drops them and no code is mapped to the replacement character.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
  }
  if (U_SUCCESS(status)) {
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        // 0x7F is not a valid second byte in GBK.
        if (trail == 0x7F) continue;
        if (auto ch = decode_gbk_pair(converter.get(), lead, trail)) {
          // Lead 0xB0 and trail 0xA1 make code 0xB0A1, which is U+554A and is later written as
          // "<B0A1> <554A>".
          pairs.emplace_back(lead * 256 + trail, *ch);
        }
      }
    }
  }
  std::string out =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // The longest line, two four-digit codes with brackets, space and newline, takes 14 characters
  // and the terminator.
  char line[32];
  for (std::size_t start = 0; start < pairs.size(); start += kEntriesPerBlock) {
    const std::size_t end = std::min(pairs.size(), start + kEntriesPerBlock);
    // The count must match the entries that follow, and the last block may be shorter: 250 pairs
    // make blocks of 100, 100 and 50.
    out += std::to_string(end - start) + " beginbfchar\n";
    for (std::size_t i = start; i < end; ++i) {
      const auto [code, ch] = pairs[i];
      // The number of hex digits gives the code's length in bytes, so 0x41 is written "<41>" and
      // not "<0041>".
      std::snprintf(line, sizeof line, code < 256 ? "<%02X> <%04X>\n" : "<%04X> <%04X>\n", code,
                    static_cast<unsigned>(ch));
      out += line;
    }
    out += "endbfchar\n";
  }
  out += "endcmap\nend\nend\n";
  return out;
}

// An encoding that is a stream rather than a name doesn't match, so a font already repaired, whose
// /Encoding is now the new CMap stream, isn't picked again.
bool is_gb_encoding(QPDFObjectHandle encoding) {
  if (!encoding.isName()) return false;
  const std::string name = encoding.getName();
  for (std::string_view e : kGbEncodings) {
    if (name == e) return true;
  }
  return false;
}

struct FontToRepair {
  QPDFObjectHandle font;
  bool has_to_unicode = false;
};

// The list is complete before repair_gbk_fonts adds or changes any object. A missing key reads as
// null, which fails the name checks, so other dictionaries drop out here.
std::vector<FontToRepair> fonts_to_repair(QPDF& pdf) {
  std::vector<FontToRepair> fonts;
  for (QPDFObjectHandle object : pdf.getAllObjects()) {
    if (!object.isDictionary()) continue;
    QPDFObjectHandle subtype = object.getKey("/Subtype");
    if (!is_gb_encoding(object.getKey("/Encoding")) || !subtype.isName() ||
        subtype.getName() != "/Type0") {
      continue;
    }
    fonts.push_back({object, object.hasKey("/ToUnicode")});
  }
  return fonts;
}

// Sets fixed widths in the font's first descendant font, when it is an array (or a reference to
// one) whose first element refers to a dictionary.
void set_descendant_widths(QPDFObjectHandle font) {
  QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
  if (!descendants.isArray() || descendants.getArrayNItems() == 0) return;
  QPDFObjectHandle first = descendants.getArrayItem(0);
  if (!first.isIndirect() || !first.isDictionary()) return;
  QPDFObjectHandle widths = QPDFObjectHandle::newArray();
  // The 95 entries are for CIDs 32 to 126, half an em each in thousandths; /DW below gives every
  // other CID a full em. Any widths the font had are replaced.
  for (int i = 0; i < 95; ++i) widths.appendItem(QPDFObjectHandle::newInteger(500));
  QPDFObjectHandle w = QPDFObjectHandle::newArray();
  w.appendItem(QPDFObjectHandle::newInteger(32));
  w.appendItem(widths);
  first.replaceKey("/W", w);
  first.replaceKey("/DW", QPDFObjectHandle::newInteger(1000));
}

}  // namespace

// Built on the first call and kept for the life of the program, so later calls cost nothing and
// the reference stays valid.
const std::string& gbk_to_unicode_cmap() {
  static const std::string cmap = build_gbk_to_unicode_cmap();
  return cmap;
}

// Returns the number of fonts changed; with none to repair, the document gets no new objects.
std::size_t repair_gbk_fonts(QPDF& pdf) {
  const std::vector<FontToRepair> fonts = fonts_to_repair(pdf);
  if (fonts.empty()) return 0;
  // One CMap stream is shared by all the repaired fonts.
  QPDFObjectHandle cmap = pdf.newStream(std::string(kKovraGbkCMap));
  cmap.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/CMap"));
  cmap.getDict().replaceKey("/CMapName", QPDFObjectHandle::newName("/KovraGBK"));
  std::optional<QPDFObjectHandle> to_unicode;
  for (const FontToRepair& f : fonts) {
    // Made at most once, and only when some font lacks its own /ToUnicode; a font that has one
    // keeps it. The same condition guards the dereference below.
    if (!f.has_to_unicode && !to_unicode) to_unicode = pdf.newStream(gbk_to_unicode_cmap());
    set_descendant_widths(f.font);
    // The copied handle refers to the same PDF object, so the replacements reach the document
    // although `f` is const.
    QPDFObjectHandle font = f.font;
    font.replaceKey("/Encoding", cmap);
    if (!f.has_to_unicode) font.replaceKey("/ToUnicode", *to_unicode);
  }
  return fonts.size();
}

}  // namespace kovra
