#include "rules/number_lists.h"

#include <string>

#include "kovra/regex.h"

namespace kovra {
namespace {

// The list pattern: a number (or a range of two), then two or more separated numbers.
const Regex& list_regex() {
  static const Regex re = [] {
    const std::string number = R"(\d{8,}(?:\s?-\s?\d{8,})?)";
    return Regex::builtin(number + R"((?:\s?[,，、;；]\s?)" + number + "){2,}");
  }();
  return re;
}

}  // namespace

void detect_number_lists(const TextIndex& index, std::vector<Span>& out) {
  static const Regex number_re = Regex::builtin(R"(\d{8,})");
  for (const RegexMatch& list : list_regex().find_all(index.text, /*groups=*/false)) {
    const std::string_view text = index.text.substr(list.start, list.end - list.start);
    number_re.for_each(
        text,
        [&](const RegexMatch& m) {
          out.push_back(Span{index.char_at_byte(list.start + m.start),
                             index.char_at_byte(list.start + m.end), Kind::OtherId, Source::Rule});
        },
        /*groups=*/false);
  }
}

}  // namespace kovra
