// The user's whitelist: words inside which built-in findings are never reported. Applied from the
// settings at start and after every save, under the engine's lock; `apply_filters` reads the
// matcher built here.
#include "kovra/engine.h"
#include "kovra/text.h"

namespace kovra {

void rebuild_whitelist(Engine& engine, std::string_view text) {
  std::vector<std::string> words;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    // Trimming also removes the carriage return of a CRLF line end (it is white space).
    const std::string_view word = trim_white(text.substr(0, lf));
    if (!word.empty()) words.emplace_back(word);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  engine.whitelist = std::move(words);
  engine.whitelist_matcher.reset();
  // Same options as the word list: leftmost-longest, exact, case-sensitive.
  if (!engine.whitelist.empty()) engine.whitelist_matcher = Matcher::build(engine.whitelist);
}

}  // namespace kovra
