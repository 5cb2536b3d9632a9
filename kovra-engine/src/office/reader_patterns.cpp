// The reader's patterns, compiled once per process.

#include "office/reader_patterns.h"

namespace kovra::reader_patterns {

// `[^\w>]` after a tag name: the name ends where the tag ends or a character that is not a word
// character follows, the same as a word boundary after the name, which would put the pattern on
// the backtracking engine.

const Regex& word_parts() {
  static const Regex pattern =
      Regex::builtin(R"(^word/(document|header\d*|footer\d*|footnotes|endnotes|comments)\.xml$)");
  return pattern;
}

const Regex& word_text() {
  static const Regex pattern =
      Regex::builtin(R"(<w:(?:t|delText)(?:\s[^>]*)?>([^<]*)</w:(?:t|delText)>|</w:p>|<w:tab/>|)"
                     R"(<w:br(?:[^\w>][^>]*)?/>|<w:cr/>|</w:tc>|</w:tr>)");
  return pattern;
}

const Regex& ppt_parts() {
  static const Regex pattern = Regex::builtin(
      R"(^ppt/(slides/slide|notesSlides/notesSlide|comments/(?:modernComment_|comment))([^/]*?)(\d*)\.xml$)");
  return pattern;
}

const Regex& ppt_text() {
  static const Regex pattern =
      Regex::builtin(R"(<(?:a:t|p:text)(?:\s[^>]*)?>([^<]*)</(?:a:t|p:text)>|</a:p>|)"
                     R"(<a:br(?:[^\w>][^>]*)?/>|</a:tc>|</a:tr>|</p:text>)");
  return pattern;
}

const Regex& shared_item() {
  static const Regex pattern = Regex::builtin(R"((?s)<si>(.*?)</si>|<si/>)");
  return pattern;
}

const Regex& shared_item_empty() {
  static const Regex pattern = Regex::builtin(R"(<si/>)");
  return pattern;
}

const Regex& text_element() {
  static const Regex pattern = Regex::builtin(R"(<t(?:\s[^>]*)?>([^<]*)</t>)");
  return pattern;
}

const Regex& phonetic_run() {
  static const Regex pattern = Regex::builtin(R"((?s)<rPh(?:</rPh>|[^\w].*?</rPh>))");
  return pattern;
}

const Regex& sheet_parts() {
  static const Regex pattern = Regex::builtin(R"(^xl/worksheets/sheet(\d+)\.xml$)");
  return pattern;
}

const Regex& row() {
  static const Regex pattern = Regex::builtin(R"((?s)<row(?:[^\w>][^>]*)?>(.*?)</row>)");
  return pattern;
}

const Regex& cell() {
  static const Regex pattern = Regex::builtin(R"((?s)<c((?:[^\w>][^>]*?)??)(?:/>|>(.*?)</c>))");
  return pattern;
}

const Regex& cell_empty() {
  static const Regex pattern = Regex::builtin(R"(<c((?:[^\w>][^>]*?)??)/>)");
  return pattern;
}

// Applied to the attributes of one cell only; the word boundary keeps it on the other back end,
// where each attempt ends at the next double quote.
const Regex& cell_attr() {
  static const Regex pattern = Regex::builtin(R"re(\b(r|s|t)="([^"]*)")re");
  return pattern;
}

const Regex& cell_value() {
  static const Regex pattern = Regex::builtin(R"(<v>([^<]*)</v>)");
  return pattern;
}

namespace {

// The first `>` of the match `m`: the end of its start tag.
std::size_t start_tag_end(std::string_view subject, const RegexMatch& m) {
  return subject.substr(0, m.end).find('>', m.start);
}

}  // namespace

RegexMatch::Group element_content(std::string_view subject, const RegexMatch& m) {
  const std::size_t open = start_tag_end(subject, m) + 1;
  const std::size_t close = subject.substr(0, m.end).rfind('<');
  return RegexMatch::Group{open, close};
}

bool is_self_closing(std::string_view subject, const RegexMatch& m) {
  return start_tag_end(subject, m) + 1 == m.end && subject[m.end - 2] == '/';
}

RegexMatch::Group cell_attributes_range(std::string_view subject, const RegexMatch& m) {
  const std::size_t end = start_tag_end(subject, m);
  return RegexMatch::Group{m.start + 2, is_self_closing(subject, m) ? end - 1 : end};
}

}  // namespace kovra::reader_patterns
