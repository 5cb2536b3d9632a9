// Reading a PDF's text layer with a box per character.

#include "pdf/pdf_text_layer.h"

#include <algorithm>

#include "kovra/text.h"
#include "pdf/messages.h"
#include "pdf/page_frame.h"
#include "pdf/pdf_text_tidy.h"
#include "pdf/pdfium_binding.h"

namespace kovra {
namespace {

// Reads the characters of each page through the PDF library and pairs every code point with an
// optional box in the displayed frame. Extraction appends text and box together, so entry i of
// `chars` belongs to code point i of `text`, not to byte i. The usability test and the tidying
// step both take that result and rely on this pairing to find a character's box.
constexpr char32_t kInvalid = 0xFFFFFFFF;

bool is_high_surrogate(unsigned int c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(unsigned int c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Characters that leave no trace in the text.
bool is_dropped(char32_t c) { return c == kInvalid || c == 0x0002 || c == 0x000D || c == 0xFFFE; }

// Extraction adds text only through here: one code point may take several UTF-8 bytes but gets
// exactly one entry in `chars`.
void append(PdfChars& out, char32_t c, std::optional<CharBox> box) {
  append_utf8(out.text, c);
  out.chars.push_back(box);
}

// The box of character `index` in the displayed frame, or none when the library has none.
std::optional<CharBox> char_box(const PdfiumApi& api, pdfium::TextPage* text, int index,
                                const PageFrame& frame, std::uint64_t page) {
  pdfium::Rect r{};
  if (api.text_get_loose_char_box(text, index, &r) == 0) return std::nullopt;
  return to_displayed(frame, r, page);
}

CharBox joined(const CharBox& a, const CharBox& b) {
  return CharBox{a.page, std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                 std::max(a.y1, b.y1)};
}

// Appends the characters of one page's text.
void read_page_text(const PdfiumApi& api, pdfium::TextPage* text, const PageFrame& frame,
                    std::uint64_t page, PdfChars& out) {
  const int count = api.text_count_chars(text);
  for (int i = 0; i < count; ++i) {
    const unsigned int code = api.text_get_unicode(text, i);
    char32_t c = code;
    int last = i;  // the last library index this character takes
    // The library reports UTF-16 units, so a pair takes two indices. D83D followed by DE00 gives
    // 0x10000 + 0xF400 + 0x200 = 0x1F600.
    if (is_high_surrogate(code) && i + 1 < count &&
        is_low_surrogate(api.text_get_unicode(text, i + 1))) {
      const unsigned int low = api.text_get_unicode(text, i + 1);
      c = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      last = i + 1;
    } else if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
      // A lone surrogate or an out-of-range value cannot be encoded as UTF-8; the marker lies
      // above the last code point, so it cannot clash with a real character.
      c = kInvalid;
    }
    const int first = i;
    // Advancing before the `continue` statements below makes them skip the low half too; `first`
    // keeps the index for the box lookups.
    i = last;
    if (is_dropped(c)) continue;
    if (c == U'\n') {
      append(out, c, std::nullopt);
      continue;
    }
    if (api.text_is_generated(text, first) == 1 || is_white_space(c)) {
      append(out, c, std::nullopt);
      continue;
    }
    std::optional<CharBox> box = char_box(api, text, first, frame, page);
    // If only the high half has a box, that box stands alone; without it the character stays
    // unboxed.
    if (box && last != first) {
      if (std::optional<CharBox> second = char_box(api, text, last, frame, page)) {
        box = joined(*box, *second);
      }
    }
    append(out, c, box);
  }
}

}  // namespace

Result<PdfChars> extract_pdf_chars(std::string_view bytes) {
  return with_pdf_library([&](const PdfiumApi& api) -> Result<PdfChars> {
    Result<PdfDocument> doc = open_pdf_document(api, bytes);
    if (!doc) return fail(doc.error());
    const int page_count = api.get_page_count(doc->get());
    // The sign is tested first because a negative count would become a huge unsigned number.
    if (page_count > 0 && static_cast<std::size_t>(page_count) > kMaxPdfPages) {
      return fail(ErrorKind::Format,
                  pdf_messages::fill(pdf_messages::kTooManyPages, {std::to_string(kMaxPdfPages)}));
    }
    PdfChars out;
    for (int index = 0; index < page_count; ++index) {
      PdfPage page = load_pdf_page(api, *doc, index);
      if (!page) break;
      const PageFrame frame = page_frame(api, page.get());
      out.page_sizes.push_back(frame.size);
      // An empty page still adds its separator: pages "A", "" and "B" give A, four line feeds, B.
      if (index > 0) {
        append(out, U'\n', std::nullopt);
        append(out, U'\n', std::nullopt);
      }
      PdfTextPage text(api.text_load_page(page.get()), PdfTextPageCloser{&api});
      if (!text) {
        return fail(ErrorKind::Format,
                    pdf_messages::fill(pdf_messages::kPageTextUnreadable,
                                       {std::to_string(index + 1), pdf_messages::kTextPageFailed}));
      }
      read_page_text(api, text.get(), frame, static_cast<std::uint64_t>(index), out);
    }
    return out;
  });
}

bool has_usable_text_layer(const PdfChars& raw) {
  std::size_t counted = 0;
  std::size_t i = 0;
  for (char32_t c : decode_utf8(raw.text)) {
    if (i < raw.chars.size() && raw.chars[i] && (is_han(c) || is_ascii_alnum(c))) ++counted;
    ++i;
  }
  // Three pages need 60 characters, while from ten pages on 200 are enough. Counting at least one
  // page keeps an empty result from passing with 0 >= 0.
  return counted >= 200 || counted >= 20 * std::max<std::size_t>(raw.page_sizes.size(), 1);
}

PdfChars pdf_text_from_chars(const PdfChars& raw) {
  TidiedText tidy = tidy_pdf_text(raw.text);
  PdfChars out;
  out.text = std::move(tidy.text);
  out.chars.reserve(tidy.sources.size());
  for (const std::optional<std::size_t>& source : tidy.sources) {
    // Source indices count code points of `raw.text`, the same numbering as `raw.chars`.
    out.chars.push_back(source && *source < raw.chars.size() ? raw.chars[*source] : std::nullopt);
  }
  out.page_sizes = raw.page_sizes;
  return out;
}

}  // namespace kovra
