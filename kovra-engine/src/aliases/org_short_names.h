// The short name a document is likely to use for an organisation: the name without its region,
// its legal form and its words of trade (深圳市华星光电技术有限公司 → 华星). Used by the alias pass
// to find later mentions of a found organisation.
//
// A pure function; the region list and the patterns are built once per process on first use and
// shared read-only, so calls from several threads are safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovra {

// The short name of an organisation name, or nothing. The name needs a legal form at its end
// (有限公司, 集团, 店 ...) and a region at its start, a 省/市/区/县 in it, or a company or group
// ending. Bracketed parts, the legal form, leading regions and divisions (深圳市, 武侯区) and
// trailing words of trade (技术, 光电) are cut off; what is left is answered when it has 2 to 6 Han
// characters or ASCII letters and digits, is at least four characters shorter than the name, and
// is not itself a region, a word of trade or a generic party word.
std::optional<std::u32string> short_name_of_org(std::u32string_view name);

// The region names that may begin an organisation name, longest first (names of equal length in
// the order of the region text). Built on first use.
const std::vector<std::u32string>& region_prefixes();

}  // namespace kovra
