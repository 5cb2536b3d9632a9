/*
 * Turns word-list text into entries and searches a text for them. Each parsed line goes through
 * `dictionary_add`, which also drops the matcher, so a search needs `dictionary_prepare` after the
 * last change. Entries and matcher patterns share one numbering, and this is how a hit finds its
 * kind.
 */
#include "engine/dictionary_search.h"
#include "kovra/engine.h"
#include "kovra/text.h"

namespace kovra {
namespace {

constexpr std::string_view kFullWidthComma = "，";

// Byte offset and length of the first word-list separator at or after `from`, or npos.
std::pair<std::size_t, std::size_t> find_separator(std::string_view line, std::size_t from) {
  for (std::size_t i = from; i < line.size(); ++i) {
    if (line[i] == '\t' || line[i] == ',') return {i, 1};
    // Near the end of the line `substr` returns fewer bytes, which simply compare unequal.
    if (line.substr(i, kFullWidthComma.size()) == kFullWidthComma) {
      return {i, kFullWidthComma.size()};
    }
  }
  return {std::string_view::npos, 0};
}

void parse_line(Dictionary& dictionary, std::string_view line) {
  const auto [sep, sep_len] = find_separator(line, 0);
  if (sep == std::string_view::npos) {
    dictionary_add(dictionary, line, Kind::Custom);
    return;
  }
  const std::size_t label_start = sep + sep_len;
  // Without a second separator this is `npos`; the length stays huge after the subtraction and
  // `substr` cuts it at the line's end. For "Anna,x" the label starts at 5 and is "x".
  const std::size_t label_end = find_separator(line, label_start).first;
  const std::string_view label = trim_white(line.substr(label_start, label_end - label_start));
  dictionary_add(dictionary, line.substr(0, sep), kind_from_label(label).value_or(Kind::Custom));
}

}  // namespace

void dictionary_add(Dictionary& dictionary, std::string_view word, Kind kind) {
  const std::string_view trimmed = trim_white(word);
  if (trimmed.empty()) return;
  dictionary.words.emplace_back(std::string(trimmed), kind);
  dictionary.matcher.reset();
}

std::vector<Span> dictionary_find(Dictionary& dictionary, const TextIndex& index) {
  dictionary_prepare(dictionary);
  return dictionary_hits(dictionary, index);
}

void dictionary_prepare(Dictionary& dictionary) {
  if (dictionary.words.empty() || dictionary.matcher) return;
  std::vector<std::string> texts;
  texts.reserve(dictionary.words.size());
  // Keeps the order of `words`, since `dictionary_hits` uses `hit.pattern` as an index into it.
  for (const auto& entry : dictionary.words) texts.push_back(entry.first);
  dictionary.matcher = Matcher::build(texts);
}

std::vector<Span> dictionary_hits(const Dictionary& dictionary, const TextIndex& index) {
  std::vector<Span> spans;
  if (dictionary.words.empty() || !dictionary.matcher) return spans;
  for (const Matcher::Hit& hit : dictionary.matcher->find_all(index.text)) {
    // The matcher reports byte offsets, while spans count characters.
    spans.push_back(Span{index.char_at_byte(hit.start), index.char_at_byte(hit.end),
                         dictionary.words[hit.pattern].second, Source::User});
  }
  return spans;
}

Dictionary parse_dictionary(std::string_view text) {
  Dictionary dictionary;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (!line.empty() && line.back() == '\r' && lf != std::string_view::npos) line.remove_suffix(1);
    parse_line(dictionary, line);
    // Must come before the next step: `npos + 1` wraps to 0, so nothing would be removed and the
    // loop would never end.
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return dictionary;
}

}  // namespace kovra
