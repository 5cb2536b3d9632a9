// redact_document and restore_document (kovra/document_writing.h): from confirmed spans to
// placeholders, and from placeholders back to originals, each as a replacement list handed to
// write_document.
#include <algorithm>

#include "kovra/document_writing.h"
#include "kovra/text.h"
#include "mask/placeholder_forms.h"
#include "office/link_rewrite.h"

namespace kovra {
namespace {

bool is_piece_separator(char32_t c) { return c == U'\t' || c == U'\n' || c == U'\r'; }

// The replacements of the spans: each span cut into pieces at tabs and line breaks, each piece
// trimmed and replaced by its placeholder.
std::vector<Replacement> span_replacements(const TextIndex& index, std::span<const Span> given,
                                           MaskSession& session) {
  std::vector<Span> spans(given.begin(), given.end());
  std::stable_sort(spans.begin(), spans.end(),
                   [](const Span& a, const Span& b) { return a.start < b.start; });
  std::vector<Replacement> replacements;
  std::size_t last_end = 0;
  for (const Span& span : spans) {
    if (span.start < last_end || span.end > index.size()) continue;
    std::size_t piece_start = span.start;
    for (std::size_t i = span.start; i <= span.end; ++i) {
      if (i < span.end && !is_piece_separator(index.chars[i])) continue;
      std::size_t a = piece_start;
      std::size_t b = i;
      while (a < b && is_white_space(index.chars[a])) ++a;
      while (b > a && is_white_space(index.chars[b - 1])) --b;
      if (a < b) {
        const std::string original = text_slice(index, a, b);
        replacements.push_back({a, b, placeholder_for(session, span.kind, original)});
        last_end = b;
      }
      piece_start = i + 1;
    }
  }
  return replacements;
}

// The link pairs: (original, replacement) for originals of two or more characters, longest
// first (stable), without repeats of the pair before.
LinkPairs link_pairs(const TextIndex& index, const std::vector<Replacement>& replacements) {
  std::vector<const Replacement*> order;
  for (const Replacement& r : replacements) {
    if (r.end - r.start >= 2) order.push_back(&r);
  }
  std::stable_sort(order.begin(), order.end(), [](const Replacement* a, const Replacement* b) {
    return a->end - a->start > b->end - b->start;
  });
  LinkPairs pairs;
  for (const Replacement* r : order) {
    std::pair<std::string, std::string> pair{text_slice(index, r->start, r->end), r->text};
    if (!pairs.empty() && pairs.back() == pair) continue;
    pairs.push_back(std::move(pair));
  }
  return pairs;
}

// The replacements of the known loose placeholders of the text, left to right, without overlap.
std::vector<Replacement> placeholder_replacements(const TextIndex& index,
                                                  const MaskSession& session) {
  std::vector<Replacement> replacements;
  for (const KnownPlaceholder& found : find_known_placeholders(index.text, session)) {
    replacements.push_back(
        {index.char_at_byte(found.start), index.char_at_byte(found.end), *found.original});
  }
  return replacements;
}

}  // namespace

Result<RedactedDocument> redact_document(const Document& document, std::span<const Span> spans,
                                         MaskSession& session) {
  const TextIndex index = index_text(document.text);
  const std::vector<Replacement> replacements = span_replacements(index, spans, session);
  RedactedDocument out;
  out.text = apply_replacements(document.text, replacements);
  const LinkPairs pairs = link_pairs(index, replacements);
  const LinkTransform transform = [&](std::string_view text) {
    return transform_link_text(pairs, session, text);
  };
  Result<std::string> bytes = write_document(document, replacements, transform);
  if (!bytes) return fail(bytes.error());
  out.bytes = std::move(*bytes);
  return out;
}

Result<RestoredDocument> restore_document(const Document& document, const MaskSession& session) {
  const TextIndex index = index_text(document.text);
  const std::vector<Replacement> replacements = placeholder_replacements(index, session);
  const LinkTransform transform = [&](std::string_view text) {
    return restore_text(text, session);
  };
  Result<std::string> bytes = write_document(document, replacements, transform);
  if (!bytes) return fail(bytes.error());
  return RestoredDocument{std::move(*bytes), replacements.size()};
}

}  // namespace kovra
