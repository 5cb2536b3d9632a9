// Fuzzes the word list (dict.txt) as start-up reads it: the input is written to a file of its
// own and read with `read_word_list_file` (refused unless UTF-8; a byte-order mark dropped), its
// text parsed with `parse_dictionary`, then the list searched over the text itself and over a
// sample text. A refused file is an error with a text; every word is trimmed and not empty; every
// hit is a word of the list, inside the text, and the hits come in text order without
// overlapping.
#include <filesystem>
#include <set>
#include <string>

#include "fuzz_target.h"
#include "kovra/engine.h"
#include "kovra/text.h"
#include "records/word_list_file.h"

namespace kovra::fuzz {
namespace {

void expect_hits_are_words(Dictionary& dictionary, std::string_view text) {
  std::set<std::string_view> words;
  for (const auto& entry : dictionary.words) words.insert(entry.first);
  const TextIndex index = index_text(text);
  std::uint64_t last_end = 0;
  for (const Span& span : dictionary_find(dictionary, index)) {
    fuzz_expect(span.start < span.end && span.end <= index.size(), "a hit lies inside the text");
    fuzz_expect(span.start >= last_end, "hits come in order without overlapping");
    fuzz_expect(words.contains(text_slice(index, span.start, span.end)), "a hit is a word");
    last_end = span.end;
  }
}

}  // namespace
}  // namespace kovra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovra;
  using namespace kovra::fuzz;
  const std::filesystem::path file = scratch_file("dict.txt");
  if (!write_scratch_file(file, input_text(data, size))) return 0;
  const Result<std::string> text = read_word_list_file(file);
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  if (!text) {
    fuzz_expect(!word_list_not_loaded_text(text.error()).empty(), "a refused file says why");
    return 0;
  }
  fuzz_expect(utf8_valid(*text), "a word-list text is UTF-8");

  Dictionary dictionary = parse_dictionary(*text);
  for (const auto& [word, kind] : dictionary.words) {
    fuzz_expect(!word.empty() && trim_white(word) == word, "a word is trimmed and not empty");
  }
  expect_hits_are_words(dictionary, *text);
  expect_hits_are_words(dictionary, "联系张三，电话13812345678，邮箱 zs@example.com。");
  return 0;
}
