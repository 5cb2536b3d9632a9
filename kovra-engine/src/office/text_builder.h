// The document text as a reader assembles it: appended piece by piece, with a running count of
// its characters so that every segment knows where it starts without counting again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kovra/text.h"

namespace kovra {

class TextBuilder {
 public:
  // Appends to `text`, which the builder borrows and which must hold valid UTF-8.
  explicit TextBuilder(std::string& text) : text_(text), chars_(utf8_length(text)) {}

  // Number of characters of the text so far.
  std::size_t chars() const { return chars_; }
  std::size_t bytes() const { return text_.size(); }

  // Appends valid UTF-8 text of `char_count` characters.
  void append(std::string_view piece, std::size_t char_count) {
    text_ += piece;
    chars_ += char_count;
  }
  // Appends `count` copies of an ASCII separator.
  void append_separator(char c, std::size_t count = 1) {
    text_.append(count, c);
    chars_ += count;
  }
  // Marks the text so far as taken by a segment: `drop_final` never removes it.
  void keep_all() { kept_ = chars_; }

  // Removes a final ASCII separator `c`, when the text ends with one that no segment took (a
  // run's own line feed or tab stays, so that the run's bytes still decode to its characters).
  void drop_final(char c) {
    if (chars_ > kept_ && !text_.empty() && text_.back() == c) {
      text_.pop_back();
      --chars_;
    }
  }

 private:
  std::string& text_;
  std::size_t chars_;
  std::size_t kept_ = 0;
};

}  // namespace kovra
