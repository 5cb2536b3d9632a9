// From found spans to a desensitised text: `mask_text` replaces the spans of a text by their
// replacements from the session, and `preview_segments` makes the same walk but answers the text
// cut into plain and replaced pieces, for the review screen.
//
// Both walks order the spans by start (stably: among equal starts the one given first wins) and
// take them left to right. A span is skipped, its text left as it is, when it starts before the
// end of the span taken last (it overlaps or repeats one), when it reaches past the end of the
// text, or when it is empty or reversed (start at or after its end). Every other span is
// replaced by `placeholder_for` (session.h), which records new replacements in the session.
//
// The caller holds the session's lock for the whole call; the preview is given a copy of the
// session so that nothing is recorded. The text is valid UTF-8; span positions are characters.
// Both run in time linear in the text plus the spans (after sorting them).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mask/session.h"
#include "text/kind.h"

namespace kovra {

// One piece of a previewed text. A plain piece has only `text`, the unchanged characters between
// replaced spans. A replaced piece has `text` = the original characters the span covers,
// `placeholder` = the replacement (a numbered placeholder, a partial mask or stars) and `kind`.
struct PreviewSegment {
  std::string text;
  std::optional<std::string> placeholder;
  std::optional<Kind> kind;

  friend bool operator==(const PreviewSegment&, const PreviewSegment&) = default;
};

// The text with every usable span replaced. Records every new replacement in `session`.
std::string mask_text(std::string_view text, std::span<const Span> spans, MaskSession& session);

// The pieces of the text in order: a plain piece before a span only when characters stand
// there, one replaced piece per usable span, a final plain piece only when characters remain.
// A text without usable spans gives one plain piece, the empty text none. Joining the
// `placeholder` of replaced pieces and the `text` of plain ones gives what `mask_text` would
// answer for the same spans and session. Records in `session` like `mask_text`.
std::vector<PreviewSegment> preview_segments(std::string_view text, std::span<const Span> spans,
                                             MaskSession& session);

}  // namespace kovra
