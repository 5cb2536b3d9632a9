// Passes 9 to 11 of the labelled identifiers: health facts after a label, diagnosis phrases after
// a verb, and infection statuses.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ids/labelled_id_passes.h"
#include "ids/labelled_id_words.h"
#include "kovra/regex.h"
#include "kovra/text.h"
#include "text/span_words.h"

namespace kovra::labelled_ids {
namespace {

// The end of chars[start, end) once trailing white space, "，" and "," are removed.
std::uint64_t trim_end_commas(const TextIndex& index, std::uint64_t start, std::uint64_t end) {
  while (end > start) {
    const char32_t c = index.chars[end - 1];
    if (!is_white_space(c) && c != U'，' && c != U',') break;
    --end;
  }
  return end;
}

}  // namespace

void detect_health_entries(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(
      R"((?:初步诊断|临床诊断|入院诊断|出院诊断|门诊诊断|诊断结果|诊断|既往病史|既往史|病史|过敏史|家族史|传染病史|残疾类别|残疾等级|伤残等级|伤情鉴定|健康状况)[ \t]*[:：][ \t]*([^\n。；;]{1,60}))");
  re.for_each(index.text, [&](const RegexMatch& m) {
    const RegexMatch::Group g = m.group(1);
    if (!g.matched()) return;
    const std::uint64_t start = index.char_at_byte(g.start);
    // The carriage return of a CR LF line end is white space and goes with the trimming.
    const std::uint64_t end = trim_end_commas(index, start, index.char_at_byte(g.end));
    if (end == start) return;
    // An unfilled form field: 诊断：____.
    if (index.chars[start] == U'_' || index.chars[start] == U'＿') return;
    push_chars(start, end, Kind::Health, out);
  });
}

void detect_diagnosis_phrases(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = [] {
    std::string pattern =
        R"((?:患有|罹患|身患|患上|确诊为|确诊|被诊断为|被诊断出|诊断为|查出|系)([\p{Han}A-Za-z0-9·\-]{0,12}?(?:)";
    pattern += DIAGNOSIS_ENDINGS;
    pattern += "))";
    return Regex::builtin(pattern);
  }();
  re.for_each(index.text, [&](const RegexMatch& m) {
    const RegexMatch::Group g = m.group(1);
    if (!g.matched()) return;
    const std::uint64_t start = index.char_at_byte(g.start);
    const std::uint64_t end = index.char_at_byte(g.end);
    const std::u32string_view disease = std::u32string_view(index.chars).substr(start, end - start);
    // After 系 ("is") only a carrier or an infection is a health fact: 系乙肝携带者.
    if (index.chars[index.char_at_byte(m.start)] == U'系' && !disease.ends_with(U"携带者") &&
        !disease.ends_with(U"感染")) {
      return;
    }
    if (disease.size() < 2 || disease == U"疾病" || disease.starts_with(U"病例")) return;
    push_chars(start, end, Kind::Health, out);
  });
}

void detect_infections(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(
      R"((?:HIV|艾滋病毒?|乙肝病毒|乙型肝炎病毒)(?:阳性|感染者|携带者)|艾滋病(?:人|患者))");
  re.for_each(
      index.text,
      [&](const RegexMatch& m) { push_bytes(index, m.start, m.end, Kind::Health, out); }, false);
}

}  // namespace kovra::labelled_ids
