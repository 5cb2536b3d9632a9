// The window form of an RE2 pattern: a recursive-descent reader of RE2 syntax that writes the
// pattern again with every item X as (?:X|\z), every flag made explicit on the items it applies
// to, and every group non-capturing except the capturing ones (named groups become plain ones,
// which keeps their numbers).
#include "text/regex_window.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "kovra/text.h"

namespace kovra {
namespace {

// The flags of RE2's syntax; `U` swaps greedy and lazy repetition.
struct Flags {
  bool case_insensitive = false;  // i
  bool multi_line = false;        // m
  bool dot_all = false;           // s
  bool ungreedy = false;          // U
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_alnum(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Byte length of the character at `i` of a valid UTF-8 text.
std::size_t char_length(std::string_view text, std::size_t i) {
  char32_t c = 0;
  return decode_at(text, i, c);
}

// One item, with the flags that apply to it, or the end of the window.
std::string item(std::string_view text, const Flags& flags) {
  std::string out = "(?:";
  if (flags.case_insensitive || flags.multi_line || flags.dot_all) {
    out += "(?";
    if (flags.case_insensitive) out += 'i';
    if (flags.multi_line) out += 'm';
    if (flags.dot_all) out += 's';
    out += ':';
    out += text;
    out += ')';
  } else {
    out += text;
  }
  out += "|\\z)";
  return out;
}

class WindowWriter {
 public:
  explicit WindowWriter(std::string_view pattern) : p_(pattern) {}

  Result<std::string> run() {
    Flags flags;
    Result<bool> read = alternation(flags);
    if (!read) return fail(read.error());
    if (i_ != p_.size()) return fail(error("unbalanced parenthesis"));
    return std::move(out_);
  }

 private:
  Error error(std::string what) const {
    return make_error(ErrorKind::Format, what + " at offset " + std::to_string(i_));
  }

  // Branches up to `)` or the end. Flags set inside by `(?i)` last to the end of the group,
  // across `|`, as in RE2; `flags` is the group's own copy. Answers whether the group can match
  // the empty text.
  Result<bool> alternation(Flags flags) {
    bool nullable = false;
    for (;;) {
      Result<bool> branch = concatenation(flags);
      if (!branch) return branch;
      nullable = nullable || *branch;
      if (i_ < p_.size() && p_[i_] == '|') {
        out_ += '|';
        ++i_;
        continue;
      }
      return nullable;
    }
  }

  // Answers whether the branch can match the empty text.
  Result<bool> concatenation(Flags& flags) {
    std::size_t last = std::string::npos;  // where the last item starts in out_
    bool last_nullable = true;             // whether the last item can match the empty text
    bool before_nullable = true;           // whether all items before it can
    while (i_ < p_.size() && p_[i_] != '|' && p_[i_] != ')') {
      const char c = p_[i_];
      if (c == '*' || c == '+' || c == '?' || (c == '{' && repeat_ahead())) {
        if (last == std::string::npos) return fail(error("repetition of nothing"));
        Result<bool> repeated = repetition(flags, last, last_nullable);
        if (!repeated) return repeated;
        last_nullable = *repeated;
        continue;
      }
      const std::size_t start = out_.size();
      const bool quoted = p_.substr(i_, 2) == "\\Q";
      Result<Item> read = next_item(flags);
      if (!read) return fail(read.error());
      if (*read == Item::None) continue;
      if (last != std::string::npos) before_nullable = before_nullable && last_nullable;
      last = quoted ? quoted_last_ : start;
      last_nullable = *read == Item::EmptyWidth;
    }
    return before_nullable && last_nullable;
  }

  enum class Item { None, Consuming, EmptyWidth };

  // Writes one item (several for `\Q…\E`); answers what it was. A flag setter writes nothing a
  // repetition could apply to.
  Result<Item> next_item(Flags& flags) {
    const char c = p_[i_];
    if (c == '(') return group(flags);
    if (c == '[') {
      Result<std::string_view> text = bracket();
      if (!text) return fail(text.error());
      out_ += item(*text, flags);
      return Item::Consuming;
    }
    if (c == '\\') return escape(flags);
    if (c == '{' || c == '}' || c == ']') {  // literal when not a repetition
      ++i_;
      out_ += item(std::string("\\") + c, flags);
      return Item::Consuming;
    }
    const std::size_t n = char_length(p_, i_);
    out_ += item(p_.substr(i_, n), flags);  // also `.`
    i_ += n;
    return c == '^' || c == '$' ? Item::EmptyWidth : Item::Consuming;
  }

  Result<Item> group(Flags& flags) {
    ++i_;  // (
    Flags inner = flags;
    bool capturing = true;
    if (i_ < p_.size() && p_[i_] == '?') {
      ++i_;
      if (p_.substr(i_, 2) == "P<") {
        const std::size_t close = p_.find('>', i_);
        if (close == std::string_view::npos) return fail(error("unclosed group name"));
        i_ = close + 1;
      } else {
        capturing = false;
        bool negate = false;
        for (;;) {
          if (i_ >= p_.size()) return fail(error("unclosed group flags"));
          const char f = p_[i_++];
          if (f == '-') {
            negate = true;
          } else if (f == 'i') {
            inner.case_insensitive = !negate;
          } else if (f == 'm') {
            inner.multi_line = !negate;
          } else if (f == 's') {
            inner.dot_all = !negate;
          } else if (f == 'U') {
            inner.ungreedy = !negate;
          } else if (f == ')') {
            flags = inner;  // a flag setter: to the end of the enclosing group
            return Item::None;
          } else if (f == ':') {
            break;
          } else {
            return fail(error("unknown group flag"));
          }
        }
      }
    }
    out_ += capturing ? "(" : "(?:";
    Result<bool> body = alternation(inner);
    if (!body) return fail(body.error());
    if (i_ >= p_.size() || p_[i_] != ')') return fail(error("missing )"));
    ++i_;
    out_ += ')';
    return *body ? Item::EmptyWidth : Item::Consuming;
  }

  // A bracket expression as written, `[` through its `]`.
  Result<std::string_view> bracket() {
    const std::size_t open = i_;
    std::size_t j = i_ + 1;
    if (j < p_.size() && p_[j] == '^') ++j;
    if (j < p_.size() && p_[j] == ']') ++j;  // a leading ] is literal
    while (j < p_.size() && p_[j] != ']') {
      if (p_[j] == '\\') {
        if (j + 1 >= p_.size()) return fail(error("trailing backslash"));
        const char e = p_[j + 1];
        if ((e == 'x' || e == 'p' || e == 'P') && j + 2 < p_.size() && p_[j + 2] == '{') {
          const std::size_t close = p_.find('}', j);
          if (close == std::string_view::npos) return fail(error("unclosed escape"));
          j = close + 1;
        } else {
          j += 1 + char_length(p_, j + 1);
        }
      } else if (p_.substr(j, 2) == "[:") {
        const std::size_t close = p_.find(":]", j + 2);
        j = close == std::string_view::npos ? j + 1 : close + 2;
      } else {
        j += char_length(p_, j);
      }
    }
    if (j >= p_.size()) return fail(error("missing ]"));
    i_ = j + 1;
    return p_.substr(open, i_ - open);
  }

  Result<Item> escape(const Flags& flags) {
    if (i_ + 1 >= p_.size()) return fail(error("trailing backslash"));
    const std::size_t start = i_;
    const char e = p_[i_ + 1];
    if (static_cast<unsigned char>(e) >= 0x80) return fail(error("escaped non-ASCII character"));
    if (e == 'Q') {
      // Literal text up to \E (or the end): one item per character.
      i_ += 2;
      const std::size_t end = p_.find("\\E", i_);
      const std::size_t stop = end == std::string_view::npos ? p_.size() : end;
      while (i_ < stop) {
        const std::size_t n = char_length(p_, i_);
        std::string text;
        if (n == 1 && !is_ascii_alnum(p_[i_])) text += '\\';
        text += p_.substr(i_, n);
        quoted_last_ = out_.size();  // a repetition after \E applies to the last character
        out_ += item(text, flags);
        i_ += n;
      }
      i_ = end == std::string_view::npos ? p_.size() : end + 2;
      return stop == start + 2 ? Item::None : Item::Consuming;
    }
    if (e == 'C' || e == 'E') return fail(error("unsupported escape"));
    i_ += 2;
    if ((e == 'x' || e == 'p' || e == 'P') && i_ < p_.size() && p_[i_] == '{') {
      const std::size_t close = p_.find('}', i_);
      if (close == std::string_view::npos) return fail(error("unclosed escape"));
      i_ = close + 1;
    } else if (e == 'x') {
      i_ += 2;
    } else if (e == 'p' || e == 'P') {
      i_ += 1;
    } else if (e >= '0' && e <= '7') {
      for (int k = 0; k < 2 && i_ < p_.size() && p_[i_] >= '0' && p_[i_] <= '7'; ++k) ++i_;
    }
    if (i_ > p_.size()) return fail(error("truncated escape"));
    out_ += item(p_.substr(start, i_ - start), flags);
    const bool assertion = e == 'A' || e == 'z' || e == 'b' || e == 'B';
    return assertion ? Item::EmptyWidth : Item::Consuming;
  }

  // Whether `{` at i_ starts a repetition `{n}`, `{n,}` or `{n,m}` (else it is a literal).
  bool repeat_ahead() const {
    std::size_t j = i_ + 1;
    const std::size_t digits = j;
    while (j < p_.size() && is_digit(p_[j])) ++j;
    if (j == digits) return false;
    if (j < p_.size() && p_[j] == ',') {
      ++j;
      while (j < p_.size() && is_digit(p_[j])) ++j;
    }
    return j < p_.size() && p_[j] == '}';
  }

  // Applies the repetition at i_ to the item written at out_[last…], keeping its greed; answers
  // whether the result can match the empty text. A repeated item that can itself match the empty
  // text is refused: how RE2 orders empty repetitions depends on which parts it can tell are
  // nullable, and the window form makes every part nullable.
  Result<bool> repetition(const Flags& flags, std::size_t last, bool body_nullable) {
    std::string op(1, p_[i_]);
    int min = p_[i_] == '+' ? 1 : 0;
    if (p_[i_] == '{') {
      const std::size_t close = p_.find('}', i_);
      op = std::string(p_.substr(i_, close + 1 - i_));
      min = 0;
      for (std::size_t k = i_ + 1; k < close && is_digit(p_[k]); ++k) {
        min = std::min(min * 10 + (p_[k] - '0'), 100000);
      }
      i_ = close + 1;
    } else {
      ++i_;
    }
    if (body_nullable) return fail(error("repetition of what may match the empty text"));
    bool lazy = flags.ungreedy;
    if (i_ < p_.size() && p_[i_] == '?') {
      lazy = !lazy;
      ++i_;
    }
    out_.insert(last, "(?:");
    out_ += ')';
    out_ += op;
    if (lazy) out_ += '?';
    return min == 0;
  }

  std::string_view p_;
  std::size_t i_ = 0;
  std::string out_;
  std::size_t quoted_last_ = 0;  // where the last character of a \Q…\E text starts in out_
};

}  // namespace

Result<std::string> window_pattern(std::string_view re2_pattern) {
  return WindowWriter(re2_pattern).run();
}

}  // namespace kovra
