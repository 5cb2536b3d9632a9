// The metadata scrub: a desensitised Office file must not give away through its properties and
// annotations what its text no longer shows: who wrote, edited and commented on it, when, for
// which company. Every XML entry of a written package passes through `scrub_metadata` before the
// link rewriting (link_rewrite.h). The XML is treated as text; nothing is parsed.
//
// By the entry's exact name:
//   - docProps/core.xml and docProps/app.xml: the contents of dc:creator, cp:lastModifiedBy,
//     dc:title, dc:subject, cp:keywords, dc:description, cp:category, cp:contentStatus, Manager,
//     Company, Template and HyperlinkBase are emptied (name and attributes stay); dcterms:created,
//     dcterms:modified and cp:lastPrinted become 2000-01-01T00:00:00Z. Empty-element tags stay.
//   - docProps/custom.xml: every text value (vt:lpwstr, vt:lpstr, vt:bstr) is emptied; numbers,
//     dates and flags stay.
//   - every other entry: the attributes w:author, w:initials, w15:author, w15:userId,
//     w15:providerId get empty values and w:date the value 2000-01-01T00:00:00Z (comments,
//     tracked changes and the people part of Word); entries named xl/comments*,
//     xl/threadedComments* and xl/persons* have their <author> elements emptied; entries named
//     ppt/commentAuthors*, ppt/authors* and xl/persons* have the attributes name, initials,
//     userId, displayName and providerId emptied.
//
// Stateless; the patterns are compiled once per process and shared. Safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace kovra {

// The scrubbed text of the entry `name` whose XML text is `xml` (valid UTF-8).
std::string scrub_metadata(std::string_view name, std::string_view xml);

// The value every scrubbed date gets.
inline constexpr std::string_view kScrubbedDate = "2000-01-01T00:00:00Z";

}  // namespace kovra
