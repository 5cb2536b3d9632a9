// Three more passes of the rule detector that find Chinese person names: names partly hidden by a
// masking character (张某明, 李*华), transliterated names joined by a middle dot (努尔·买买提), and
// the names listed on the attendance lines of minutes (出席：张三、李四). Every span they append is
// a Person span of source Rule; they read only the text, never the spans of other passes, and
// remove nothing. Pure functions; safe to call from several threads at once.
#pragma once

#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// Pass 18: a surname, one of 某 * ＊ × and one more Han character, kept when a comma and 男 or 女
// follow, a party label (原告, 患者 ...) ends right before it, or the same text occurs as a
// candidate at least twice in the text. Appends directly, without the name acceptance test.
void detect_masked_names(const TextIndex& index, std::vector<Span>& out);

// Pass 19: two or three runs of Han characters joined by ·, • or ・, trimmed to the
// transliteration characters at both ends and kept when every part has at least two characters
// and at least 80 % of the name's characters are transliteration characters.
void detect_dotted_names(const TextIndex& index, std::vector<Span>& out);

// Pass 25: on a line that starts with 出席, 列席, 缺席, 参加, 主持, 记录 (the two characters may be
// spread apart by blanks) or 参会人员, 与会人员, 出席人员, 列席人员, 缺席人员 and a colon, every
// surname with one or two Han characters between delimiters goes to `push_person`. A line ending
// in CR LF ends at the CR.
void detect_attendee_names(const TextIndex& index, std::vector<Span>& out);

}  // namespace kovra
