// Assembly of the person-pattern pass's patterns from the vocabularies, in one place.
#include "rules/person_name_patterns.h"

#include "kovra/text.h"
#include "lexicon/surnames.h"
#include "rules/person_name_words.h"

namespace kovra {

namespace {

// Concatenates the pieces in order, with nothing in between.
std::string join(std::initializer_list<std::string_view> pieces) {
  std::string out;
  // The pieces may be views of temporary strings, which last until the calling expression ends;
  // the result owns its copy.
  for (std::string_view p : pieces) out += p;
  return out;
}

}  // namespace

std::string name_char_class() {
  // "--" subtracts the inner set from the Han characters. The stop characters go in unescaped, so
  // neither list may hold one with a meaning inside a class, such as "]".
  return join({R"([\p{Han}--[)", to_utf8(NAME_STOP_CHARS), to_utf8(NAME_TAIL_STOP_CHARS), "]]"});
}

const Regex& labelled_name_regex() {
  static const Regex re = Regex::builtin(
      join({"(?:", NAME_LABELS, R"()[：:\s]*((?:)", SURNAMES, ")", name_char_class(), "{1,2})"}));
  return re;
}

const Regex& labelled_value_regex() {
  // Blanks here exclude line breaks, so the value must start on the label's line, whereas
  // labelled_name_regex accepts any white space.
  static const Regex re = Regex::builtin(
      join({"(?:", NAME_LABELS, R"()[ \t\u{3000}]*[：:][ \t\u{3000}]*|(?:)", NAME_LABELS,
            R"()[ \t\u{3000}]+|(?:)", SIGNATURE_LABELS, R"()[ \t\u{3000}]*[：:][ \t\u{3000}]*)"}));
  return re;
}

const Regex& role_name_regex() {
  static const Regex re =
      Regex::builtin(join({"(?:", NAME_ROLE_WORDS, "|", NAME_LEAD_WORDS, R"()[：:\s]*((?:)",
                           PATTERN_SURNAMES, ")", name_char_class(), "{1,2})"}));
  return re;
}

const Regex& name_before_tail_regex() {
  // 电 and 的 are not name characters, so both 张三电话 and 张三的电话 give 张三 as group 1.
  static const Regex re = Regex::builtin(
      join({"((?:", SURNAMES, ")", name_char_class(), R"({1,2})\s?(?:)", NAME_TAIL_WORDS, ")"}));
  return re;
}

const Regex& honorific_name_regex() {
  static const Regex re = Regex::builtin(join({"(?:", SURNAMES, ")(?:先生|女士|小姐)"}));
  return re;
}

const Regex& titled_name_regex() {
  // The pieces fit only in this order: P1 and P2 each close the group opened before them and open
  // the next, and P3 closes the last. The first alternative also consumes the character after the
  // name (老张说), which push_titled_name leaves out of the span.
  static const Regex re =
      Regex::builtin(join({"(?:老|小)(?:", SURNAMES, TITLED_NAME_P1, COMMON_SURNAMES,
                           TITLED_NAME_P2, SURNAMES, TITLED_NAME_P3}));
  return re;
}

}  // namespace kovra
