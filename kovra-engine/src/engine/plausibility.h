// Plausibility of person, address and organisation spans: drops findings whose text cannot be
// what its kind says (a form label taken for a name, a highway for an address, a department, a
// time of day or a pronoun phrase for an organisation). Other kinds always pass.
//
// Pure functions: they read the span's text, a few characters around it and its source, and keep
// no state. Their word lists are constant data and their patterns are compiled once per process;
// safe to call from any thread.
#pragma once

#include <string_view>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// False drops the span. Kinds other than Person, Address and Org: true. A Person, Address or Org
// span that does not lie inside the text is not plausible (false).
bool is_plausible_span(const Span& span, const TextIndex& index);

// True when `text` names an internal department (销售部, 本公司财务处, 销售二部) rather than an
// organisation: after at most two self-references such as 本公司 or 我 are removed, a department
// word followed by an ending such as 部, 处, 办公室 or 委员会.
bool is_department_name(std::u32string_view text);

// True when `text` is a generic reference to some body (我司, 人民法院, 镇政府, 子公司) rather
// than a name; leading linking characters such as 经 or 向 are ignored.
bool is_generic_org_reference(std::u32string_view text);

// For an all-ASCII Person text: true when it is not a name. Any word that is an English stop word
// (dear, thanks, team…) makes it a non-name; from the named-entity model, a text without a capital
// letter or a short all-capitals text is one as well.
bool is_english_non_name(std::u32string_view text, Source source);

}  // namespace kovra
