// The eleven passes of `detect_labelled_ids` (labelled_ids.h), one function each, in the order
// the driver runs them. Each scans the whole text with its pattern (successive non-overlapping
// matches, left to right) and appends spans of source Rule; none reads the spans already in
// `out`. Internal to the ids folder; the driver and the tests call them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra::labelled_ids {

// 1. A label followed by two or more invoice numbers joined by separators: one Invoice span per
//    number of 8 to 20 digits.
void detect_invoice_lists(const TextIndex& index, std::vector<Span>& out);

// 2. The labelled-identifier table (id_rule_table.h): the value after each label, unless an ASCII
//    letter or digit follows it (property certificates are not tested so).
void detect_id_rules(const TextIndex& index, std::vector<Span>& out);

// 3. Seventeen-character vehicle identification numbers without a label that pass `vin_valid`
//    and have no ASCII letter or digit on either side.
void detect_standalone_vins(const TextIndex& index, std::vector<Span>& out);

// 4. House property certificates: place, 房权证, district, 字第, number, 号.
void detect_house_property_certs(const TextIndex& index, std::vector<Span>& out);

// 5. Real estate certificates: province, bracketed year, place, 不动产权/不动产证明第, number, 号.
void detect_real_estate_certs(const TextIndex& index, std::vector<Span>& out);

// 6. Ages written as a number of years (1 to 120) with 岁 or 周岁, unless a range or comparison
//    word around them makes them a bound rather than somebody's age.
void detect_ages(const TextIndex& index, std::vector<Span>& out);

// 7. The number after 年龄 or 年纪 (1 to 120), with a following 岁 included.
void detect_labelled_ages(const TextIndex& index, std::vector<Span>& out);

// 8. The 56 ethnic groups with 族, after a 民族 label, in brackets right after a name, or among
//    personal details.
void detect_ethnic_groups(const TextIndex& index, std::vector<Span>& out);

// 9. The text after a diagnosis, history, disability or health label and a colon, up to the end
//    of the line or sentence, with trailing blanks and commas removed; unfilled fields skipped.
void detect_health_entries(const TextIndex& index, std::vector<Span>& out);

// 10. The disease after 患有, 确诊为, 诊断为, 查出, 系 and similar verbs: the shortest phrase that
//     ends in a diagnosis ending.
void detect_diagnosis_phrases(const TextIndex& index, std::vector<Span>& out);

// 11. Infection statuses: HIV, AIDS and hepatitis B carriers and positives, AIDS patients.
void detect_infections(const TextIndex& index, std::vector<Span>& out);

// Appends the span of source Rule over the bytes [byte_start, byte_end) of the text, converted to
// characters through the index; an empty range appends nothing.
inline void push_bytes(const TextIndex& index, std::size_t byte_start, std::size_t byte_end,
                       Kind kind, std::vector<Span>& out) {
  const std::uint64_t start = index.char_at_byte(byte_start);
  const std::uint64_t end = index.char_at_byte(byte_end);
  if (start < end) out.push_back(Span{start, end, kind, Source::Rule});
}

// Appends the span of source Rule over the characters [start, end); an empty range appends
// nothing.
inline void push_chars(std::uint64_t start, std::uint64_t end, Kind kind, std::vector<Span>& out) {
  if (start < end) out.push_back(Span{start, end, kind, Source::Rule});
}

}  // namespace kovra::labelled_ids
