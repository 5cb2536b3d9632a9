// The dialect translator: rewrites a pattern of the system's dialect into the syntax of RE2 or
// of PCRE2, token by token (so `\\d`, an escaped backslash before a letter, stays as it is).
// Character classes are parsed into the set form of regex_class_set.h, which writes the class
// difference `[X--[Y]]` without set operations.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kovra/regex.h"
#include "kovra/text.h"
#include "text/regex_class_set.h"

namespace kovra {
namespace {

using regex_class::append_char;
using regex_class::class_text;
using regex_class::ClassValue;
using regex_class::Clause;
using regex_class::kMaxCodePoint;
using regex_class::normalize;
using regex_class::RangeSet;
using regex_class::Token;
using regex_class::white_space_set;

// Scout: RE2 syntax for a pattern that matches wherever a PCRE2 pattern does (see
// translate_for_scout in regex_impl.h).
enum class Target { Re2, Pcre2, Scout };

constexpr std::string_view kWordProperties[] = {"L", "M", "Nd", "Pc"};

bool is_general_category(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "C",  "Cc", "Cf", "Cn", "Co", "Cs", "L",  "Ll", "Lm", "Lo", "Lt", "Lu", "M",
      "Mc", "Me", "Mn", "N",  "Nd", "Nl", "No", "P",  "Pc", "Pd", "Pe", "Pf", "Pi",
      "Po", "Ps", "S",  "Sc", "Sk", "Sm", "So", "Z",  "Zl", "Zp", "Zs", "L&", "Any"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::uint32_t hex_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
  return static_cast<std::uint32_t>(c - 'A' + 10);
}

bool is_ascii_alnum_byte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

class Translator {
 public:
  Translator(std::string_view pattern, Target target, bool drop_anchors = false)
      : p_(pattern), target_(target), drop_anchors_(drop_anchors) {}

  Result<std::string> run() {
    if (!utf8_valid(p_)) return fail(ErrorKind::Format, "pattern is not valid UTF-8");
    while (i_ < p_.size()) {
      const char c = p_[i_];
      if (c == '\\') {
        if (auto r = top_escape(); !r) return fail(r.error());
      } else if (c == '[') {
        ++i_;
        auto v = parse_class();
        if (!v) return fail(v.error());
        out_ += class_text(std::move(*v));
      } else if (drop_anchors_ && (c == '^' || c == '$')) {
        out_ += "(?:)";
        ++i_;
      } else {
        out_ += c;
        ++i_;
      }
    }
    return std::move(out_);
  }

  bool saw_word_boundary() const { return word_boundary_; }

 private:
  Result<void> error(std::string what) const {
    return fail(ErrorKind::Format, what + " at offset " + std::to_string(i_));
  }

  bool at(std::string_view s) const { return p_.substr(i_, s.size()) == s; }

  // `\p{Name}` for this target. `Script=X` / `sc=X` name a script, `General_Category=X` /
  // `gc=X` a category; a bare name is a category or a script, as on RE2.
  std::string property(std::string_view name, bool negated) const {
    bool script = false;
    for (std::string_view prefix : {"Script=", "Script:", "sc=", "sc:"}) {
      if (name.starts_with(prefix)) {
        name.remove_prefix(prefix.size());
        script = true;
      }
    }
    for (std::string_view prefix : {"General_Category=", "General_Category:", "gc=", "gc:"}) {
      if (name.starts_with(prefix)) name.remove_prefix(prefix.size());
    }
    std::string n(name);
    if (target_ == Target::Pcre2 && (script || !is_general_category(name))) {
      // PCRE2's bare script name means Script_Extensions; the dialect means the script.
      n = "sc:" + n;
    }
    return std::string(negated ? "\\P{" : "\\p{") + n + "}";
  }

  // Reads `\p{Name}` or `\pL` with `i_` just after the `p`/`P`; answers the name.
  Result<std::string> property_name() {
    if (i_ >= p_.size()) return fail(error("missing property name").error());
    if (p_[i_] == '{') {
      const std::size_t close = p_.find('}', i_);
      if (close == std::string_view::npos) return fail(error("unclosed property name").error());
      std::string name(p_.substr(i_ + 1, close - i_ - 1));
      i_ = close + 1;
      if (name.empty()) return fail(error("empty property name").error());
      return name;
    }
    std::string name(1, p_[i_]);
    ++i_;
    return name;
  }

  // Reads the hexadecimal code point of `\x{…}`, `\u{…}`, `\xHH`, `\uHHHH`, `\UHHHHHHHH` with
  // `i_` just after the letter.
  Result<char32_t> hex_code_point(std::size_t fixed_digits) {
    std::size_t start = i_, end = i_;
    if (i_ < p_.size() && p_[i_] == '{') {
      const std::size_t close = p_.find('}', i_);
      if (close == std::string_view::npos)
        return fail(error("unclosed hexadecimal escape").error());
      start = i_ + 1;
      end = close;
      i_ = close + 1;
    } else {
      end = start + fixed_digits;
      if (end > p_.size()) return fail(error("truncated hexadecimal escape").error());
      i_ = end;
    }
    if (start == end || end - start > 8) return fail(error("bad hexadecimal escape").error());
    std::uint32_t value = 0;
    for (std::size_t k = start; k < end; ++k) {
      if (!is_hex(p_[k])) return fail(error("bad hexadecimal escape").error());
      value = value * 16 + hex_value(p_[k]);
    }
    if (value > kMaxCodePoint || (value >= 0xD800 && value <= 0xDFFF))
      return fail(error("hexadecimal escape is not a Unicode scalar value").error());
    return static_cast<char32_t>(value);
  }

  // A Perl class escape (`\d`, `\D`, `\s`, `\S`, `\w`, `\W`) as a class value for this target.
  ClassValue perl_class(char letter) {
    const bool negated = letter == 'D' || letter == 'S' || letter == 'W';
    const char lower = static_cast<char>(letter | 0x20);
    Clause c;
    if (target_ == Target::Pcre2) {
      const std::string pos = std::string("\\") + lower;
      const std::string neg = std::string("\\") + static_cast<char>(lower & ~0x20);
      c.tokens.push_back(negated ? Token{neg, pos} : Token{pos, neg});
      return {c};
    }
    if (target_ == Target::Scout) return {scout_perl_class(lower, negated)};
    switch (lower) {
      case 'd':
        c.tokens.push_back(negated ? Token{"\\P{Nd}", "\\p{Nd}"} : Token{"\\p{Nd}", "\\P{Nd}"});
        break;
      case 's':
        c.ranges = negated ? white_space_set().complement() : white_space_set();
        break;
      default:  // 'w'
        for (std::string_view name : kWordProperties)
          c.tokens.push_back({property(name, false), property(name, true)});
        c.negated = negated;
        break;
    }
    return {c};
  }

  // For the scout: the ASCII members of `\d`, `\s` or `\w` (`lower`), which are the same on
  // both back ends and in every Unicode version.
  static RangeSet ascii_members(char lower) {
    RangeSet r;
    if (lower == 'd') {
      r.add('0', '9');
    } else if (lower == 's') {
      r.add('\t', '\r');
      r.add(' ', ' ');
    } else {
      r.add('0', '9'), r.add('A', 'Z'), r.add('a', 'z'), r.add('_', '_');
    }
    return r;
  }

  // For the scout: a class escape widened to every character it may match on PCRE2 whatever the
  // Unicode tables say: its ASCII members and every non-ASCII character, or for the negated
  // escape every character but the ASCII members. Marks the class being read as widened.
  Clause scout_perl_class(char lower, bool negated) {
    widened_ = true;
    Clause c;
    const RangeSet ascii = ascii_members(lower);
    if (negated) {
      c.ranges = ascii.complement();
    } else {
      c.ranges = ascii;
      c.ranges.add(0x80, kMaxCodePoint);
    }
    return c;
  }

  // For the scout: a property escape widened to every character.
  Clause scout_any() {
    widened_ = true;
    Clause c;
    c.ranges.add(0, kMaxCodePoint);
    return c;
  }

  // An escape outside brackets, with `i_` at the backslash.
  Result<void> top_escape() {
    if (i_ + 1 >= p_.size()) return error("trailing backslash");
    const char c = p_[i_ + 1];
    switch (c) {
      case 'd':
      case 'D':
      case 's':
      case 'S':
      case 'w':
      case 'W':
        i_ += 2;
        if (target_ == Target::Pcre2) {
          out_ += '\\';
          out_ += c;
        } else {
          // Widened classes outside brackets are never complemented.
          out_ += class_text(perl_class(c));
        }
        return {};
      case 'p':
      case 'P': {
        i_ += 2;
        auto name = property_name();
        if (!name) return fail(name.error());
        out_ += target_ == Target::Scout ? class_text({scout_any()}) : property(*name, c == 'P');
        return {};
      }
      case 'u':
      case 'U': {
        i_ += 2;
        auto cp = hex_code_point(c == 'u' ? 4 : 8);
        if (!cp) return fail(cp.error());
        append_char(out_, *cp);
        return {};
      }
      case 'C':
        // One byte, whatever character it belongs to: a match could end inside a character.
        return error("\\C (any byte) is not supported: it can split a character");
      case 'b':
      case 'B':
        word_boundary_ = true;
        // The scout drops the assertion: it then matches wherever the pattern does, and more.
        out_ += target_ == Target::Scout ? "(?:)" : p_.substr(i_, 2);
        i_ += 2;
        return {};
      case 'A':
      case 'z':
      case 'Z':
      case 'G':
        out_ += drop_anchors_ ? "(?:)" : p_.substr(i_, 2);
        i_ += 2;
        return {};
      case 'Q': {
        // Quoted text runs verbatim to `\E` (or the end).
        const std::size_t end = p_.find("\\E", i_ + 2);
        const std::size_t stop = end == std::string_view::npos ? p_.size() : end + 2;
        out_ += p_.substr(i_, stop - i_);
        i_ = stop;
        return {};
      }
      default:
        break;
    }
    if (static_cast<unsigned char>(c) >= 0x80) {
      // An escaped non-ASCII character is that character (RE2 rejects the escape).
      char32_t cp;
      const std::size_t n = decode_at(p_, i_ + 1, cp);
      i_ += 1 + n;
      append_char(out_, cp);
      return {};
    }
    out_ += p_.substr(i_, 2);
    i_ += 2;
    return {};
  }

  // One literal character inside brackets (possibly escaped); `i_` at it.
  Result<char32_t> class_literal() {
    if (p_[i_] != '\\') {
      char32_t cp;
      i_ += decode_at(p_, i_, cp);
      return cp;
    }
    if (i_ + 1 >= p_.size()) return fail(error("trailing backslash").error());
    const char c = p_[i_ + 1];
    i_ += 2;
    switch (c) {
      case 'n':
        return U'\n';
      case 't':
        return U'\t';
      case 'r':
        return U'\r';
      case 'f':
        return U'\f';
      case 'v':
        return U'\v';
      case 'a':
        return U'\a';
      case 'e':
        return char32_t{0x1B};
      case 'x':
        return hex_code_point(2);
      case 'u':
        return hex_code_point(4);
      case 'U':
        return hex_code_point(8);
      default:
        break;
    }
    if (static_cast<unsigned char>(c) >= 0x80) {
      char32_t cp;
      const std::size_t n = decode_at(p_, i_ - 1, cp);
      i_ += n - 1;
      return cp;
    }
    if (!is_ascii_alnum_byte(c) && c != '_' && c >= 0x20 && c < 0x7F) return char32_t(c);
    i_ -= 2;
    return fail(error(std::string("unsupported escape \\") + c + " in a character class").error());
  }

  static bool posix_class(std::string_view name, RangeSet& out) {
    // The ASCII classes of the dialect (PCRE2 would make them Unicode under UCP).
    if (name == "alnum") {
      out.add('0', '9'), out.add('A', 'Z'), out.add('a', 'z');
    } else if (name == "alpha") {
      out.add('A', 'Z'), out.add('a', 'z');
    } else if (name == "ascii") {
      out.add(0, 0x7F);
    } else if (name == "blank") {
      out.add('\t', '\t'), out.add(' ', ' ');
    } else if (name == "cntrl") {
      out.add(0, 0x1F), out.add(0x7F, 0x7F);
    } else if (name == "digit") {
      out.add('0', '9');
    } else if (name == "graph") {
      out.add('!', '~');
    } else if (name == "lower") {
      out.add('a', 'z');
    } else if (name == "print") {
      out.add(' ', '~');
    } else if (name == "punct") {
      out.add('!', '/'), out.add(':', '@'), out.add('[', '`'), out.add('{', '~');
    } else if (name == "space") {
      out.add('\t', '\r'), out.add(' ', ' ');
    } else if (name == "upper") {
      out.add('A', 'Z');
    } else if (name == "word") {
      out.add('0', '9'), out.add('A', 'Z'), out.add('a', 'z'), out.add('_', '_');
    } else if (name == "xdigit") {
      out.add('0', '9'), out.add('A', 'F'), out.add('a', 'f');
    } else {
      return false;
    }
    return true;
  }

  // One item of a class, with `i_` at it; appended to `v`.
  Result<void> class_item(ClassValue& v) {
    if (at("[:")) {
      const std::size_t close = p_.find(":]", i_ + 2);
      if (close != std::string_view::npos) {
        std::string_view name = p_.substr(i_ + 2, close - i_ - 2);
        const bool negated = !name.empty() && name[0] == '^';
        if (negated) name.remove_prefix(1);
        Clause c;
        if (posix_class(name, c.ranges)) {
          if (negated) c.ranges = c.ranges.complement();
          i_ = close + 2;
          v.push_back(std::move(c));
          return {};
        }
      }
    }
    if (p_[i_] == '[') {
      ++i_;
      auto nested = parse_class();
      if (!nested) return fail(nested.error());
      for (Clause& c : *nested) v.push_back(std::move(c));
      return {};
    }
    if (p_[i_] == '\\' && i_ + 1 < p_.size()) {
      const char c = p_[i_ + 1];
      switch (c) {
        case 'd':
        case 'D':
        case 's':
        case 'S':
        case 'w':
        case 'W':
          i_ += 2;
          for (Clause& cl : perl_class(c)) v.push_back(std::move(cl));
          return {};
        case 'p':
        case 'P': {
          i_ += 2;
          auto name = property_name();
          if (!name) return fail(name.error());
          if (target_ == Target::Scout) {
            v.push_back(scout_any());
            return {};
          }
          Clause cl;
          cl.tokens.push_back({property(*name, c == 'P'), property(*name, c != 'P')});
          v.push_back(std::move(cl));
          return {};
        }
        default:
          break;
      }
    }
    auto lo = class_literal();
    if (!lo) return fail(lo.error());
    char32_t hi = *lo;
    // A range `a-z`; a hyphen before `]` or a second hyphen (`--`) is not one.
    if (i_ + 1 < p_.size() && p_[i_] == '-' && p_[i_ + 1] != ']' && p_[i_ + 1] != '-') {
      ++i_;
      auto end = class_literal();
      if (!end) return fail(end.error());
      hi = *end;
      if (hi < *lo) return error("invalid character class range");
    }
    Clause cl;
    cl.ranges.add(*lo, hi);
    v.push_back(std::move(cl));
    return {};
  }

  // The items of a class up to `]` or a set operator.
  Result<ClassValue> class_union(bool first) {
    ClassValue v;
    if (first && i_ < p_.size() && p_[i_] == ']') {
      Clause c;  // `]` right after `[` or `[^` is a literal
      c.ranges.add(']', ']');
      v.push_back(std::move(c));
      ++i_;
    }
    while (i_ < p_.size() && p_[i_] != ']' && !at("--") && !at("&&") && !at("~~")) {
      if (auto r = class_item(v); !r) return fail(r.error());
    }
    normalize(v);
    return v;
  }

  // A bracket expression with `i_` just after its `[`; consumes the closing `]`.
  Result<ClassValue> parse_class() {
    const std::size_t open = i_ - 1;
    // A widened set may not be complemented or subtracted: the result would match less than
    // the pattern does.
    const bool widened_before = widened_;
    widened_ = false;
    bool negated = false;
    if (i_ < p_.size() && p_[i_] == '^') {
      negated = true;
      ++i_;
    }
    auto lhs = class_union(true);
    if (!lhs) return lhs;
    ClassValue value = std::move(*lhs);
    for (;;) {
      if (i_ >= p_.size()) {
        i_ = open;
        return fail(error("missing ]: unclosed character class").error());
      }
      if (p_[i_] == ']') {
        ++i_;
        break;
      }
      if (at("--")) {
        i_ += 2;
        const bool lhs_widened = widened_;
        widened_ = false;
        auto rhs = class_union(false);
        if (!rhs) return rhs;
        if (widened_) return fail(error("a widened class cannot be subtracted").error());
        widened_ = lhs_widened;
        auto diff = regex_class::difference(value, *rhs);
        if (!diff) return fail(error(diff.error().message).error());
        value = std::move(*diff);
        continue;
      }
      return fail(error("class intersection and symmetric difference are not supported").error());
    }
    if (negated && widened_) return fail(error("a widened class cannot be complemented").error());
    widened_ = widened_ || widened_before;
    if (!negated) return value;
    auto negation = regex_class::complement(value);
    if (!negation) return fail(error(negation.error().message).error());
    return negation;
  }

  std::string_view p_;
  Target target_;
  bool drop_anchors_ = false;  // `^`, `$`, `\A`, `\z`, `\Z`, `\G` written as empty groups
  std::size_t i_ = 0;
  std::string out_;
  bool word_boundary_ = false;
  bool widened_ = false;  // the scout widened a class escape in the class being read
};

}  // namespace

Result<std::string> translate_for_re2(std::string_view pattern) {
  return Translator(pattern, Target::Re2).run();
}

Result<std::string> translate_for_pcre2(std::string_view pattern) {
  return Translator(pattern, Target::Pcre2).run();
}

namespace regex_detail {

// Case-insensitive matching folds some non-ASCII characters differently on the two back ends, so
// a pattern that may switch it on gets no scout (an escaped "(?i" is taken for a flag too).
bool sets_case_insensitive(std::string_view pattern) {
  for (std::size_t i = pattern.find("(?"); i != std::string_view::npos;
       i = pattern.find("(?", i + 2)) {
    for (std::size_t k = i + 2; k < pattern.size() && pattern[k] != ':' && pattern[k] != ')'; ++k) {
      if (pattern[k] == 'i') return true;
      if (!std::isalpha(static_cast<unsigned char>(pattern[k])) && pattern[k] != '-') break;
    }
  }
  return false;
}

Result<std::string> translate_for_scout(std::string_view pattern) {
  if (sets_case_insensitive(pattern)) {
    return fail(ErrorKind::Format, "case-insensitive patterns get no scout");
  }
  return Translator(pattern, Target::Scout).run();
}

Result<std::string> translate_unanchored(std::string_view pattern, bool pcre_backend) {
  // The scout's widened classes make a smaller program than the Unicode classes of RE2 (and
  // hold them); a pattern that runs on RE2 and has no scout keeps its own classes.
  Result<std::string> scout =
      sets_case_insensitive(pattern)
          ? fail(ErrorKind::Format, "case-insensitive patterns get no scout")
          : Translator(pattern, Target::Scout, /*drop_anchors=*/true).run();
  if (scout || pcre_backend) return scout;
  return Translator(pattern, Target::Re2, /*drop_anchors=*/true).run();
}

}  // namespace regex_detail

bool pattern_needs_word_boundary(std::string_view pattern) {
  Translator t(pattern, Target::Pcre2);
  (void)t.run();
  return t.saw_word_boundary();
}

}  // namespace kovra
