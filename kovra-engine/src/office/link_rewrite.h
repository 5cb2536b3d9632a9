// Link rewriting: items must not leak through the places of an Office package that the text map
// does not cover: hyperlink field codes (w:instrText), tooltips and display texts of links, and
// the targets of external relationships. Every XML entry of a written package passes through
// `rewrite_links` after the metadata scrub (metadata_scrub.h); each link text found is handed to
// a `LinkTransform`: `transform_link_text` when desensitising, `restore_text` (kovra/masking.h)
// when restoring.
//
//   LinkPairs pairs = {{"zhangsan@example.com", "[邮箱1]"}};
//   LinkTransform transform = [&](std::string_view text) {
//     return transform_link_text(pairs, session, text);
//   };
//   std::string xml = rewrite_links("word/_rels/document.xml.rels", rels, transform);
//
// Stateless apart from the session that `transform_link_text` records placeholders in (the
// caller holds its lock for the whole write). The patterns are compiled once per process and
// shared; safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kovra/document_writing.h"
#include "kovra/masking.h"

namespace kovra {

// What gets rewritten, by the entry's name:
//   - a name ending in ".rels": in each <Relationship> whose text holds TargetMode="External",
//     the value of its first Target attribute; internal relationships stay as they are;
//   - any other entry: the content of every w:instrText element, then the value of every
//     attribute w:tooltip, tooltip or display.
// Each text goes through `transform_xml_text`. `xml` is valid UTF-8.
std::string rewrite_links(std::string_view name, std::string_view xml,
                          const LinkTransform& transform);

// The text of an element's content or an attribute value (`raw`, as written in the XML) after
// `transform`: the references are decoded, then percent escapes when that leaves valid UTF-8
// ("%E5%BC%A0" is 张; "%+F" is the byte 0F); the transform is given that text. When it answers
// the same text, `raw` comes back unchanged; otherwise its answer is escaped (and, for an
// attribute, every double quote written "&quot;"), percent escapes not restored.
std::string transform_xml_text(const LinkTransform& transform, std::string_view raw,
                               bool is_attribute);

// (original, replacement) pairs of one document, longest original first (redact.cpp builds them).
using LinkPairs = std::vector<std::pair<std::string, std::string>>;

// The desensitised link text: every occurrence of each pair's original, pair by pair, replaced by
// its replacement; then the contact and identity items the rule detector finds in the result
// (phone and landline numbers, identity-card, bank-card and passport numbers, e-mail addresses)
// replaced by their placeholders from `session`, recorded like any other, even for kinds the user
// switched off. Takes valid UTF-8.
std::string transform_link_text(const LinkPairs& pairs, MaskSession& session,
                                std::string_view text);

}  // namespace kovra
