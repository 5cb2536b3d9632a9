// Changes to a session outside masking: the user's own replacement texts, merging a mapping
// table saved earlier, and rebuilding the bookkeeping from the mapping table.
//
// The caller holds the session's lock for the whole call (when the settings are applied, after
// the engine's lock). None of these reports an error: unusable input is passed over.
#pragma once

#include <string_view>

#include "mask/session.h"
#include "text/kind.h"

namespace kovra {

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
