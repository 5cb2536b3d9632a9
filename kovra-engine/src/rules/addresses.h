// The Chinese address passes of the rule detector: postal addresses (three assembled patterns),
// residential compounds, village groups, values after address labels, and sub-district
// communities and road areas. Each pass scans the whole text once per pattern and appends spans of
// kind Address and source Rule, in match order; it reads no earlier spans and removes nothing, so
// the same characters may be reported several times (overlap resolution settles that later).
// Pure functions; the compiled patterns are shared read-only between threads.
#pragma once

#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// Postal addresses: runs the region, district and city patterns (address_patterns.h) one after
// the other over the whole text and appends every match of six characters or more.
void detect_postal_addresses(const TextIndex& index, std::vector<Span>& out);

// Residential compounds: names of two to six Han characters ending in 小区, 家园, 新村, 公寓 or
// 花园小区, at the start of the text or after a particle or punctuation mark. A name that starts
// with a pronoun or function word, or that is a generic phrase such as 本小区, is dropped.
void detect_residential_compounds(const TextIndex& index, std::vector<Span>& out);

// Village groups: a village with its group, society or team number and an optional house number.
// The span starts after the last character that precedes a village name rather than belongs to it
// (住, 在, 家 …); a match left with no name before 村 is dropped.
void detect_village_groups(const TextIndex& index, std::vector<Span>& out);

// Labelled addresses: the value after an address label such as 住址 or 家庭地址 and a colon or
// tab, up to a tab, line end or clause punctuation, without trailing white space. The value is
// taken when it has two or more CJK characters, does not begin with a non-value such as 同上 or 无
// (a value that begins with a province or city name, such as 无锡, never counts as one), and
// contains an address word or an ASCII digit. A line ending in CR LF ends at the CR.
void detect_labelled_addresses(const TextIndex& index, std::vector<Span>& out);

// Communities and road areas: a sub-district with its community (…街道…社区) or a road area
// (…路片区), starting after the last leading character that precedes a place name; kept when four
// characters or more remain.
void detect_communities(const TextIndex& index, std::vector<Span>& out);

}  // namespace kovra
