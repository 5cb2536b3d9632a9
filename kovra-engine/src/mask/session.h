// The placeholder session: the memory of one run of work. It makes one sensitive text receive
// the same replacement everywhere, numbers placeholders per kind, keeps two different texts from
// sharing a partial mask, and holds the mapping table from which placeholders are restored.
//
// Every replacement the system hands out comes from `placeholder_for` on the application's one
// session. The session is a plain value: the application keeps it behind its own lock, and a
// caller holds that lock for the whole masking or restoring of one text or document; the preview
// works on a copy. Nothing here is safe to share between threads without that lock.
//
// Placeholder grammar: "[" + the kind's label + the number in ASCII decimal digits without
// leading zeros + "]", with nothing in between ([人名1], [IP3], [自定义2]); numbers start at 1 for
// each kind. The loose form that restoring accepts is in restore.h, the strict form that rebuilds
// the counters in maintenance.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/kind.h"

namespace kovra {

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

}  // namespace kovra
