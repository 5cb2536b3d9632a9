// kovra/masking.h: the masking session and everything done with it: masking found spans,
// previewing a masked text, restoring a text with placeholders, and the user's own replacements
// and mapping tables merged into the session. Mapping-table files are in kovra/mapping_file.h.
//
// The placeholder session is the memory of one run of work. It makes one sensitive text receive
// the same replacement everywhere, numbers placeholders per kind, keeps two different texts from
// sharing a partial mask, and holds the mapping table from which placeholders are restored. Every
// replacement the system hands out comes from `placeholder_for` on the application's one session.
//
//   const std::string text = "张三的电话是13800138000";
//   Result<std::vector<Span>> spans = detect_spans(engine, text, true);  // kovra/engine.h
//   if (!spans) return fail(spans.error());
//   MaskSession session;                                    // style Placeholder
//   std::string masked = mask_text(text, *spans, session);  // "[人名1]的电话是[手机号1]"
//   // ... the masked text goes out, a reply comes back with the placeholders in it ...
//   std::string real = restore_text("请回复[人名1]", session);  // "请回复张三"
//
// Ownership and threads: the session is a plain value. The application keeps its one session
// behind its own lock (taken after the engine's when both are needed), and a caller holds that
// lock for the whole masking or restoring of one text or document; the preview works on a copy.
// Nothing here is safe to share between threads without that lock. Texts are valid UTF-8 and span
// positions are characters (kovra/text.h).
//
// Placeholder grammar: "[" + the kind's label + the number in ASCII decimal digits without
// leading zeros + "]", with nothing in between ([人名1], [IP3], [自定义2]); numbers start at 1 for
// each kind. The loose form that restoring accepts is described at `restore_text`, the strict
// form that rebuilds the counters at `reindex_session`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kovra/kinds.h"

namespace kovra {

// The session.

// One user replacement text: `replacement` stands for `original` of `kind`. Made by
// `override_replacement`, which keeps `replacement` trimmed, non-empty and different from
// `original`, and keeps at most one record per (kind, original).
struct ReplacementOverride {
  std::string original;
  Kind kind = Kind::Custom;
  std::string replacement;

  friend bool operator==(const ReplacementOverride&, const ReplacementOverride&) = default;
};

// A (kind, original text) pair, the key of the assignments. Hashing is transparent, so lookups
// take a `KindTextView` without copying the text.
struct KindText {
  Kind kind = Kind::Custom;
  std::string text;
  friend bool operator==(const KindText&, const KindText&) = default;
};
struct KindTextView {
  Kind kind = Kind::Custom;
  std::string_view text;
};
struct KindTextHash {
  using is_transparent = void;
  std::size_t operator()(const KindTextView& key) const;
  std::size_t operator()(const KindText& key) const {
    return (*this)(KindTextView{key.kind, key.text});
  }
};
struct KindTextEqual {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return a.kind == b.kind && std::string_view(a.text) == std::string_view(b.text);
  }
};

// Transparent string hashing, so that maps keyed by text are looked up with a string_view.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

// The session's replacements. Texts are compared exactly, byte for byte: an original text is the
// exact characters a span covered, without trimming or normalisation.
struct MaskSession {
  // The user's own replacement texts, in the order they were made; consulted before anything.
  std::vector<ReplacementOverride> custom;
  // Every replacement handed out, in any style, per (kind, original text).
  std::unordered_map<KindText, std::string, KindTextHash, KindTextEqual> assigned;
  // The highest placeholder number in use per kind; a kind without an entry counts as 0.
  std::unordered_map<Kind, std::uint64_t> counters;
  // Which original text owns each partial mask handed out (kinds are not told apart).
  std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> partial_taken;
  // The mapping table: every numbered placeholder and every user replacement text, with the real
  // text it stands for, ordered by the bytes of the key. Restoring reads it; the mapping-table
  // file holds it.
  std::map<std::string, std::string, std::less<>> entries;
  // How new replacements are made.
  Style style = Style::Placeholder;
};

// The serialised session, as a mapping-table file holds it: a session in which only `style`,
// `entries` and `custom` are filled. `merge_mapping` brings one into the working session.
using Mapping = MaskSession;

// The numbered placeholder of `kind` with `number`, such as [人名1].
std::string placeholder_text(Kind kind, std::uint64_t number);

// The replacement for one occurrence of `original` as `kind`, under the session's style: the
// user's replacement text for the pair, else the replacement handed out earlier, else a new one
// (a numbered placeholder, a partial mask or stars), which is recorded in the session. Never
// fails. A new placeholder never takes a key that already maps to another original text: the
// number moves on. Numbers never wrap around: past the largest number the lowest free one is used.
std::string placeholder_for(MaskSession& session, Kind kind, std::string_view original);

// The partial-mask function. `chars` is a text as code points and `n` their number; the first
// `head` and last `tail` are kept and at most 8 stars put between them. When head + tail is at
// least n, the answer is max(n, 2) stars.
std::string mask_middle(std::size_t n, std::u32string_view chars, std::size_t head,
                        std::size_t tail);

// Masking: from found spans to a desensitised text. `mask_text` replaces the spans of a text by
// their replacements from the session, and `preview_segments` makes the same walk but answers the
// text cut into plain and replaced pieces, for the review screen.
//
// Both walks order the spans by start (stably: among equal starts the one given first wins) and
// take them left to right. A span is skipped, its text left as it is, when it starts before the
// end of the span taken last (it overlaps or repeats one), when it reaches past the end of the
// text, or when it is empty or reversed (start at or after its end). Every other span is
// replaced by `placeholder_for`, which records new replacements in the session.
//
// The caller holds the session's lock for the whole call; the preview is given a copy of the
// session so that nothing is recorded. Both run in time linear in the text plus the spans (after
// sorting them).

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

// Restoring: from a text with placeholders back to the real text. `restore_text` takes a text
// that carries numbered placeholders and user replacement texts (an AI assistant's reply, an
// edited copy) and puts the real texts of the session's mapping table back.
//
// Restoring runs in two phases:
//  1. Placeholders, written loosely: an opening bracket ("[", "【" or "［"), optional white space,
//     a name of Han-script characters and ASCII letters, optional white space, decimal digits,
//     optional white space and a closing bracket ("]", "】" or "］", not necessarily of the
//     opening's form). The key "[" + name + digits + "]" (digits as written) is looked up in
//     `entries`: a known key is replaced by its original text, an unknown one stays as written.
//     So [ 人名 1 ] and 【人名1] restore like [人名1], while [人名01] and [人名１] look up keys of
//     their own (and stay, as the table normally has none).
//  2. User replacement texts: when the session has any, their occurrences are turned back into
//     their originals, leftmost-longest (between equal texts the earlier override wins). This
//     phase looks only at the text phase 1 left unchanged, never inside a restored original.
// A text with nothing to restore comes back byte for byte.
//
// Reads the session only; the caller holds its lock. One pass over the text per phase; no state
// between calls.

// The text with every known placeholder and every user replacement text restored.
std::string restore_text(std::string_view text, const MaskSession& session);

// A user replacement text that the second phase turned back, and at how many places.
struct RestoredReplacement {
  std::string replacement;
  std::size_t count = 0;

  friend bool operator==(const RestoredReplacement&, const RestoredReplacement&) = default;
};

// What `restore_text` answers, with the user replacement texts it turned back (each at least
// once, in the order of the session's `custom`). The second phase cannot tell an occurrence it
// made from the same text written for its own sake (a replacement such as "的" also occurs in
// ordinary words), so callers that show the result tell the user which texts were turned back.
struct RestoreOutcome {
  std::string text;
  std::vector<RestoredReplacement> replacements;
};
RestoreOutcome restore_text_counted(std::string_view text, const MaskSession& session);

// Maintenance: changes to a session outside masking: the user's own replacement texts, merging
// a mapping table saved earlier, and rebuilding the bookkeeping from the mapping table.
//
// The caller holds the session's lock for the whole call (when the settings are applied, after
// the engine's lock). None of these reports an error: unusable input is passed over.

// Sets, changes or clears the user replacement for (`kind`, `original`). The replacement is
// trimmed of white space (U+3000 included). The earlier record for the pair is removed, and with
// it its entry in `entries` when that maps the earlier replacement to this original and the
// earlier replacement does not begin with "[" (a text in placeholder form keeps restoring). An
// empty replacement, or one equal to `original`, leaves no user replacement: the automatic one
// applies again. Any other is appended to `custom` and entered in `entries`.
//
// Answers false, changing nothing, when the trimmed replacement already stands for another
// original text (a key of `entries`, or another original's user replacement), since restoring
// could then not tell the two apart. `assigned`, `counters` and `partial_taken` are never
// touched: the earlier placeholder or mask comes back when the user replacement is cleared.
bool override_replacement(MaskSession& session, Kind kind, std::string_view original,
                          std::string_view replacement);

// Brings `imported` (read from a mapping-table file; only `entries` and `custom` are used, its
// style is not) into the session: each imported entry, in key order, is added unless the session
// already has that key (the session's entry stays); each imported record of `custom` is
// appended unless the session has one for the same kind and original (merged records add no
// entry to `entries`; restoring finds them through `custom`). Records whose replacement is empty
// or equal to their original are passed over. Then runs `reindex_session`.
void merge_mapping(MaskSession& session, const Mapping& imported);

// Rebuilds `assigned` and `counters` from `entries`. Each key of the strict placeholder form
// "[" + a name of only Han-script characters or only ASCII letters + decimal digits + "]" whose
// name is a kind's label counts, in key order: the kind's counter becomes at least its number
// (digits that do not read as an unsigned 64-bit ASCII number count as 0) and the key becomes the
// assignment of (kind, original); so between keys for the same pair the last in byte order wins.
// Other keys are passed over. `partial_taken`, `entries`, `custom` and `style` stay.
void reindex_session(MaskSession& session);

}  // namespace kovra
