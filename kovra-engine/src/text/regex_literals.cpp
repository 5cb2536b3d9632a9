#include "text/regex_literals.h"

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "kovra/text.h"

namespace kovra {
namespace {

// Bounds that keep the analysis small: beyond them a node simply gives up its exact strings or
// its literals, which only makes the answer less useful, never wrong.
constexpr std::size_t kMaxExact = 64;         // strings of an exact set
constexpr std::size_t kMaxExactBytes = 64;    // bytes of one exact string
constexpr std::size_t kMaxNeeded = 1024;      // strings of a needed set
constexpr std::size_t kMaxClassMembers = 16;  // listed characters of a class taken as exact
constexpr std::size_t kMaxChainSteps = 64;    // steps of one byte chain
constexpr std::size_t kMaxChains = 64;        // chains of one needed set
constexpr std::size_t kMaxNeeds = 8;          // needed sets of chains a node keeps

using Strings = std::vector<std::string>;

// What the analysis knows about one node of the pattern.
struct Info {
  std::optional<Strings> exact;    // the node matches exactly one of these strings
  std::optional<Strings> needed;   // every match of the node holds one of these (none empty)
  std::optional<ByteChain> chain;  // every match of the node fits this chain
  std::vector<ByteChains> needs;   // every match holds a run that fits one chain of each set
};

Strings sorted_unique(Strings s) {
  std::sort(s.begin(), s.end());
  s.erase(std::unique(s.begin(), s.end()), s.end());
  return s;
}

Info exact_info(Strings strings) {
  Info info;
  info.chain = byte_chain::of_strings(strings);
  info.exact = sorted_unique(std::move(strings));
  return info;
}

// A node that matches one character from `bytes` (with `multibyte`, also characters outside
// ASCII, whatever their bytes).
Info class_info(std::bitset<256> bytes, bool multibyte) {
  Info info;
  if (multibyte) bytes |= byte_chain::non_ascii();
  info.chain = byte_chain::one_char(bytes, multibyte);
  return info;
}

// Keeps `set` among `needs` when it tells something; beyond kMaxNeeds the weakest set goes.
void add_need(std::vector<ByteChains>& needs, ByteChains set) {
  if (set.empty() || set.size() > kMaxChains || byte_chain::weight(set) == 0) return;
  needs.push_back(std::move(set));
  if (needs.size() <= kMaxNeeds) return;
  const auto weakest =
      std::min_element(needs.begin(), needs.end(), [](const ByteChains& a, const ByteChains& b) {
        return byte_chain::weight(a) < byte_chain::weight(b);
      });
  needs.erase(weakest);
}

// The strongest set of chains the node offers: one of its needed sets or its own chain.
ByteChains best_chains(const Info& info) {
  ByteChains chosen;
  if (info.chain) chosen = {*info.chain};
  for (const ByteChains& n : info.needs) {
    if (byte_chain::weight(n) > byte_chain::weight(chosen)) chosen = n;
  }
  return byte_chain::weight(chosen) == 0 ? ByteChains{} : chosen;
}

Info empty_width() { return exact_info({std::string()}); }

// An exact set as needed strings: none when the node may match the empty string.
std::optional<Strings> needed_of(const Strings& exact) {
  if (exact.empty()) return std::nullopt;
  for (const std::string& s : exact) {
    if (s.empty()) return std::nullopt;
  }
  return exact;
}

std::size_t shortest(const Strings& s) {
  std::size_t n = SIZE_MAX;
  for (const std::string& x : s) n = std::min(n, x.size());
  return n;
}

// The more selective of two needed sets: longer shortest string, then fewer strings.
bool better(const Strings& a, const Strings& b) {
  const std::size_t la = shortest(a);
  const std::size_t lb = shortest(b);
  if (la != lb) return la > lb;
  return a.size() < b.size();
}

// The set without the strings that hold another of its strings: a text that holds 号楼 holds 号.
// Large sets (word lists) are left as they are: the pairwise test would cost more than it saves.
Strings minimal(const Strings& s) {
  if (s.size() > kMaxExact) return s;
  Strings out;
  for (const std::string& x : s) {
    const bool redundant = std::any_of(s.begin(), s.end(), [&](const std::string& y) {
      return y.size() < x.size() && x.find(y) != std::string::npos;
    });
    if (!redundant) out.push_back(x);
  }
  return out;
}

// The most selective needed set the node offers.
std::optional<Strings> best(const Info& info) {
  std::optional<Strings> from_exact;
  if (info.exact) from_exact = needed_of(*info.exact);
  std::optional<Strings> chosen = info.needed;
  if (from_exact && (!chosen || better(*from_exact, *chosen))) chosen = from_exact;
  if (chosen) chosen = minimal(*chosen);
  return chosen;
}

// Every string of `a` followed by every string of `b`, or none when that is too many or too long.
std::optional<Strings> cross(const Strings& a, const Strings& b) {
  if (a.size() * b.size() > kMaxExact) return std::nullopt;
  Strings out;
  for (const std::string& x : a) {
    for (const std::string& y : b) {
      if (x.size() + y.size() > kMaxExactBytes) return std::nullopt;
      out.push_back(x + y);
    }
  }
  return sorted_unique(std::move(out));
}

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char32_t hex_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<char32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<char32_t>(c - 'a' + 10);
  return static_cast<char32_t>(c - 'A' + 10);
}

bool is_ascii_letter_or_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The ASCII members of a Unicode property as the translators write it (`{Nd}`, `{Han}`): all of
// ASCII for a property not named here.
void add_property_bytes(std::string_view property, std::bitset<256>& bytes) {
  const auto range = [&](char from, char to) {
    for (int b = from; b <= to; ++b) bytes.set(static_cast<unsigned char>(b));
  };
  if (property == "{Han}" || property == "{Script=Han}" || property == "{M}" ||
      property == "{Mn}") {
    return;
  }
  if (property == "{Nd}" || property == "{N}") {
    range('0', '9');
  } else if (property == "{Lu}") {
    range('A', 'Z');
  } else if (property == "{Ll}") {
    range('a', 'z');
  } else if (property == "{L}") {
    range('A', 'Z');
    range('a', 'z');
  } else if (property == "{Z}" || property == "{Zs}") {
    bytes.set(' ');
  } else if (property == "{Pc}") {
    bytes.set('_');
  } else {
    for (std::size_t b = 0; b < 0x80; ++b) bytes.set(b);
  }
}

// The bytes one character of a class escape (`\d`, `\s`, `\w`, `\p{…}`, their negations, …)
// may hold: its ASCII members, and with `multibyte` any character outside ASCII. Only the Han
// script is known to hold no ASCII; any other property may hold any character.
void add_escape_bytes(char escape, std::string_view property, std::bitset<256>& bytes,
                      bool& multibyte) {
  const auto range = [&](char from, char to) {
    for (int b = from; b <= to; ++b) bytes.set(static_cast<unsigned char>(b));
  };
  multibyte = true;
  switch (escape) {
    case 'd':
      range('0', '9');
      return;
    case 'w':
      range('0', '9');
      range('A', 'Z');
      range('a', 'z');
      bytes.set('_');
      return;
    case 's':
      range('\t', '\r');
      bytes.set(' ');
      return;
    case 'h':
      bytes.set('\t');
      bytes.set(' ');
      return;
    case 'v':
      range('\n', '\r');
      return;
    case 'p':
      add_property_bytes(property, bytes);
      return;
    default:
      bytes.set();
      return;
  }
}

// A recursive-descent reading of the pattern. `ok_` turns false on anything the analysis does
// not understand; the whole answer is then empty.
class Analysis {
 public:
  explicit Analysis(std::string_view pattern) : p_(pattern) {}

  PatternNeeds run() {
    Info info = alternation();
    if (!ok_ || i_ != p_.size()) return {};
    PatternNeeds out;
    if (std::optional<Strings> needed = best(info))
      out.literals = sorted_unique(std::move(*needed));
    out.chains = std::move(info.needs);
    if (info.chain) add_need(out.chains, {*info.chain});
    if (info.chain && byte_chain::weight(*info.chain) > 0) out.whole = std::move(info.chain);
    return out;
  }

 private:
  bool more() const { return i_ < p_.size(); }
  bool at(std::string_view s) const { return p_.substr(i_, s.size()) == s; }
  Info give_up() {
    ok_ = false;
    return {};
  }

  Info alternation() {
    std::vector<Info> branches;
    branches.push_back(concatenation());
    while (ok_ && more() && p_[i_] == '|') {
      ++i_;
      branches.push_back(concatenation());
    }
    if (!ok_) return {};
    if (branches.size() == 1) return branches.front();
    Info out;
    Strings exact;
    bool all_exact = true;
    Strings needed;
    bool all_needed = true;
    std::optional<ByteChain> chain = branches.front().chain;
    ByteChains chains;
    bool all_chains = true;
    for (const Info& b : branches) {
      if (chain && b.chain) {
        chain = byte_chain::either(*chain, *b.chain);
      } else {
        chain.reset();
      }
      if (all_chains) {
        const ByteChains c = best_chains(b);
        if (!c.empty() && chains.size() + c.size() <= kMaxChains) {
          chains.insert(chains.end(), c.begin(), c.end());
        } else {
          all_chains = false;
        }
      }
      if (all_exact && b.exact && exact.size() + b.exact->size() <= kMaxExact) {
        exact.insert(exact.end(), b.exact->begin(), b.exact->end());
      } else {
        all_exact = false;
      }
      const std::optional<Strings> n = best(b);
      if (all_needed && n && needed.size() + n->size() <= kMaxNeeded) {
        needed.insert(needed.end(), n->begin(), n->end());
      } else {
        all_needed = false;
      }
    }
    if (all_exact) out.exact = sorted_unique(std::move(exact));
    if (all_needed) out.needed = sorted_unique(std::move(needed));
    out.chain = std::move(chain);
    if (all_chains) add_need(out.needs, std::move(chains));
    return out;
  }

  Info concatenation() {
    Strings chain = {std::string()};  // exact strings of the items since the last break
    bool whole = true;                // the chain covers the whole concatenation
    std::optional<Strings> found;
    const auto consider = [&](const std::optional<Strings>& s) {
      if (s && (!found || better(*s, *found))) found = s;
    };
    ByteChain steps;  // the chains of the items since the last item without one
    bool all_steps = true;
    std::vector<ByteChains> needs;
    while (ok_ && more() && p_[i_] != '|' && p_[i_] != ')') {
      if (append_plain_char(chain, steps)) continue;
      Info item = atom();
      if (!ok_) return {};
      item = quantified(std::move(item));
      if (!ok_) return {};
      for (ByteChains& n : item.needs) add_need(needs, std::move(n));
      if (item.chain && steps.size() + item.chain->size() <= kMaxChainSteps) {
        steps.insert(steps.end(), item.chain->begin(), item.chain->end());
      } else {
        add_need(needs, {steps});
        steps = item.chain ? *item.chain : ByteChain{};
        all_steps = false;
      }
      std::optional<Strings> joined;
      if (item.exact) joined = cross(chain, *item.exact);
      if (joined) {
        chain = std::move(*joined);
        continue;
      }
      consider(needed_of(chain));
      consider(best(item));
      whole = false;
      chain = item.exact ? *item.exact : Strings{std::string()};
    }
    Info out;
    consider(needed_of(chain));
    if (whole) out.exact = chain;
    out.needed = found;
    if (all_steps) {
      out.chain = std::move(steps);
    } else {
      add_need(needs, {steps});
    }
    out.needs = std::move(needs);
    return out;
  }

  // The common case of a plain character without a quantifier, added to every string of the
  // chain in place; false (nothing read) for anything else.
  bool append_plain_char(Strings& chain, ByteChain& steps) {
    static constexpr std::string_view kSpecial = "\\.+*?()[]{}|^$";
    if (fold_ || kSpecial.find(p_[i_]) != std::string_view::npos) return false;
    const std::size_t start = i_;
    const std::string_view ch = next_char();
    const bool quantified =
        more() && (p_[i_] == '*' || p_[i_] == '+' || p_[i_] == '?' ||
                   (p_[i_] == '{' && i_ + 1 < p_.size() && p_[i_ + 1] >= '0' && p_[i_ + 1] <= '9'));
    const bool fits = std::all_of(chain.begin(), chain.end(), [&](const std::string& x) {
      return x.size() + ch.size() <= kMaxExactBytes;
    });
    if (quantified || !fits) {
      i_ = start;
      return false;
    }
    for (std::string& x : chain) x += ch;
    for (const char b : ch) {
      steps.push_back(ByteStep{std::bitset<256>().set(static_cast<unsigned char>(b)), 1, 1});
    }
    return true;
  }

  // Applies the quantifiers that follow an item.
  Info quantified(Info item) {
    while (ok_ && more()) {
      std::size_t min = 0;
      std::size_t max = SIZE_MAX;
      const char c = p_[i_];
      if (c == '*') {
        ++i_;
      } else if (c == '+') {
        min = 1;
        ++i_;
      } else if (c == '?') {
        max = 1;
        ++i_;
      } else if (c == '{') {
        if (!repetition(min, max)) return item;  // a literal brace, read as the next item
      } else {
        return item;
      }
      if (more() && (p_[i_] == '?' || p_[i_] == '+')) ++i_;  // lazy or possessive
      if (min == 1 && max == 1) continue;
      std::optional<ByteChain> chain;
      if (item.chain) chain = byte_chain::repeated(*item.chain, min, max);
      std::vector<ByteChains> needs;
      if (min >= 1) {
        needs = item.needs;
        if (item.chain && item.chain->size() > 1) add_need(needs, {*item.chain});
      }
      if (min == 0) {
        if (max == 1 && item.exact && item.exact->size() < kMaxExact) {
          Strings e = *item.exact;
          e.push_back(std::string());
          item = exact_info(std::move(e));
        } else {
          item = Info{};
        }
      } else {
        Info repeated;
        repeated.needed = best(item);
        item = std::move(repeated);
      }
      item.chain = std::move(chain);
      item.needs = std::move(needs);
    }
    return item;
  }

  // Reads `{n}`, `{n,}` or `{n,m}` at `i_`; false (and `i_` unchanged) when it is none of these.
  bool repetition(std::size_t& min, std::size_t& max) {
    std::size_t j = i_ + 1;
    const auto number = [&](std::size_t& value) {
      const std::size_t begin = j;
      value = 0;
      while (j < p_.size() && p_[j] >= '0' && p_[j] <= '9' && j - begin < 6) {
        value = value * 10 + static_cast<std::size_t>(p_[j] - '0');
        ++j;
      }
      return j > begin;
    };
    if (!number(min)) return false;
    max = min;
    if (j < p_.size() && p_[j] == ',') {
      ++j;
      if (!number(max)) max = SIZE_MAX;
    }
    if (j >= p_.size() || p_[j] != '}') return false;
    i_ = j + 1;
    return true;
  }

  Info atom() {
    const char c = p_[i_];
    switch (c) {
      case '(':
        return group();
      case '[':
        ++i_;
        return char_class();
      case '.':
        ++i_;
        return class_info(byte_chain::any(), true);  // with (?s), also a line feed
      case '^':
      case '$':
        ++i_;
        return empty_width();
      case '\\':
        ++i_;
        return escape();
      case '*':
      case '+':
      case '?':
        return give_up();
      default:
        return literal(std::string(next_char()));
    }
  }

  // One UTF-8 character at `i_`, consumed (the pattern is valid UTF-8).
  std::string_view next_char() {
    char32_t ignored;
    const std::size_t n = std::max<std::size_t>(decode_at(p_, i_, ignored), 1);
    const std::string_view ch = p_.substr(i_, n);
    i_ += ch.size();
    return ch;
  }

  Info group() {
    ++i_;  // (
    if (at("?")) {
      ++i_;
      if (at(":") || at(">")) {
        ++i_;
        return group_body();
      }
      if (at("=") || at("!") || at("<=") || at("<!")) {
        i_ += at("<") ? 2 : 1;
        group_body();  // a look-around reads characters outside the match
        return ok_ ? empty_width() : Info{};
      }
      if (at("P<") || at("<") || at("'")) {
        const char close = at("'") ? '\'' : '>';
        const std::size_t end = p_.find(close, i_ + 1);
        if (end == std::string_view::npos) return give_up();
        i_ = end + 1;
        return group_body();
      }
      // Inline flags: (?flags) or (?flags:...). Extended mode changes what the pattern's
      // characters mean; case folding (`i`) turns its letters into classes of both cases;
      // other flags change nothing here.
      const std::size_t begin = i_;
      while (more() && (is_ascii_letter_or_digit(p_[i_]) || p_[i_] == '-')) ++i_;
      const std::string_view flags = p_.substr(begin, i_ - begin);
      if (flags.empty()) return give_up();
      bool fold = fold_;
      bool on = true;
      for (const char f : flags) {
        if (f == '-') {
          on = false;
        } else if (f == 'i') {
          fold = on;
        } else if (f == 'x' && on) {
          return give_up();
        }
      }
      if (at(")")) {
        ++i_;
        fold_ = fold;  // for the rest of the enclosing group
        return empty_width();
      }
      if (!at(":")) return give_up();
      ++i_;
      return group_body(fold);
    }
    if (at("*")) return give_up();  // (*VERB)
    return group_body();
  }

  // The group's alternatives up to its `)`, with case folding as `fold` says inside (as it is,
  // by default); a change of it inside ends with the group.
  Info group_body(std::optional<bool> fold = std::nullopt) {
    const bool outside = fold_;
    if (fold) fold_ = *fold;
    Info inner = alternation();
    fold_ = outside;
    if (!ok_ || !at(")")) return give_up();
    ++i_;
    return inner;
  }

  // A character written in the pattern (or escaped) that matches itself. Under case folding
  // only its chain is known: both cases of an ASCII letter, and since a character outside ASCII
  // may fold to one (K and the Kelvin sign), any ASCII letter for such a character; its
  // literals are none.
  Info literal(std::string ch) {
    if (!fold_) return exact_info({std::move(ch)});
    std::bitset<256> bytes;
    const unsigned char first = ch.empty() ? 0 : static_cast<unsigned char>(ch[0]);
    if (first < 0x80) {
      bytes.set(first);
    } else {
      for (unsigned char c = 'A'; c <= 'Z'; ++c) bytes.set(c);
    }
    return class_of(bytes, first >= 0x80);
  }

  // A character from `bytes` (class_info), both cases of its letters under case folding, which
  // may also reach characters outside ASCII.
  Info class_of(std::bitset<256> bytes, bool multibyte) const {
    if (!fold_) return class_info(bytes, multibyte);
    for (unsigned char c = 'A'; c <= 'Z'; ++c) {
      const unsigned char lower = c - 'A' + 'a';
      if (bytes.test(c) || bytes.test(lower)) {
        bytes.set(c);
        bytes.set(lower);
      }
    }
    if (multibyte) {
      for (unsigned char c = 'A'; c <= 'Z'; ++c) bytes.set(c).set(c - 'A' + 'a');
    }
    return class_info(bytes, true);
  }

  Info escape() {
    if (!more()) return give_up();
    const char c = p_[i_];
    if (static_cast<unsigned char>(c) >= 0x80) return literal(std::string(next_char()));
    ++i_;
    switch (c) {
      case 'x': {
        const std::optional<char32_t> cp = hex_escape();
        if (!cp) return give_up();
        std::string out;
        append_utf8(out, *cp);
        return literal(out);
      }
      case 'n':
        return literal("\n");
      case 't':
        return literal("\t");
      case 'r':
        return literal("\r");
      case 'f':
        return literal("\f");
      case 'a':
        return literal("\a");
      case 'e':
        return literal("\x1B");
      case 'b':
      case 'B':
      case 'A':
      case 'z':
      case 'Z':
      case 'G':
        return empty_width();
      case 'p':
      case 'P':
      case 'd':
      case 'D':
      case 's':
      case 'S':
      case 'w':
      case 'W':
      case 'h':
      case 'H':
      case 'v':
      case 'V':
      case 'R':
      case 'N':
      case 'C': {
        const std::string_view property = c == 'p' || c == 'P' ? skip_property_name() : "";
        std::bitset<256> bytes;
        bool multibyte = false;
        add_escape_bytes(c, property, bytes, multibyte);
        return class_of(bytes, multibyte);
      }
      case 'X': {  // a grapheme cluster: any number of characters
        Info info;
        info.chain = byte_chain::single(byte_chain::any(), 1, ByteStep::kUnbounded);
        return info;
      }
      default:
        if (is_ascii_letter_or_digit(c)) return give_up();  // \K, \Q, \1, \g, \k, …
        return literal(std::string(1, c));
    }
  }

  // `\x{h…}` or `\xhh` with `i_` just after the x.
  std::optional<char32_t> hex_escape() {
    char32_t value = 0;
    if (at("{")) {
      const std::size_t end = p_.find('}', i_);
      if (end == std::string_view::npos || end == i_ + 1 || end - i_ > 9) return std::nullopt;
      for (std::size_t k = i_ + 1; k < end; ++k) {
        if (!is_hex(p_[k])) return std::nullopt;
        value = value * 16 + hex_value(p_[k]);
      }
      i_ = end + 1;
    } else {
      if (i_ + 2 > p_.size() || !is_hex(p_[i_]) || !is_hex(p_[i_ + 1])) return std::nullopt;
      value = hex_value(p_[i_]) * 16 + hex_value(p_[i_ + 1]);
      i_ += 2;
    }
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return value;
  }

  // Skips the name after `\p` or `\P` and answers it as written (`{Han}`, `L`).
  std::string_view skip_property_name() {
    const std::size_t begin = i_;
    if (at("{")) {
      const std::size_t end = p_.find('}', i_);
      i_ = end == std::string_view::npos ? p_.size() : end + 1;
    } else if (more()) {
      ++i_;
    }
    return p_.substr(begin, i_ - begin);
  }

  // A class with `i_` just after the `[`: exact when it lists a few characters; when it lists
  // more, or ranges, of non-ASCII characters only, every match holds the first byte of one of
  // them; else any.
  Info char_class() {
    bool simple = true;
    bool negated = false;
    if (at("^")) {
      simple = false;
      negated = true;
      ++i_;
    }
    Strings members;
    std::bitset<256> bytes;  // the ASCII bytes of the members, escapes and ranges
    bool multibyte = negated;
    std::bitset<256> lead_bytes;  // of the non-ASCII members and ranges
    bool non_ascii_only = true;
    const auto add_lead = [&](const std::optional<std::string>& member) {
      if (!member || member->empty() || static_cast<unsigned char>((*member)[0]) < 0x80) {
        non_ascii_only = false;
      } else {
        lead_bytes.set(static_cast<unsigned char>((*member)[0]));
      }
    };
    for (bool first = true;; first = false) {
      if (!more()) return give_up();
      if (p_[i_] == ']' && !first) {
        ++i_;
        break;
      }
      if (at("[:")) {
        const std::size_t end = p_.find(":]", i_ + 2);
        if (end == std::string_view::npos) return give_up();
        i_ = end + 2;
        simple = false;
        non_ascii_only = false;
        // A POSIX class: any ASCII character, and under Unicode rules others too.
        for (std::size_t b = 0; b < 0x80; ++b) bytes.set(b);
        multibyte = true;
        continue;
      }
      std::optional<std::string> member = class_member(bytes, multibyte);
      if (!ok_) return {};
      if (!member) simple = false;
      if (more() && p_[i_] == '-' && i_ + 1 < p_.size() && p_[i_ + 1] != ']') {
        ++i_;  // a range
        const std::optional<std::string> last = class_member(bytes, multibyte);
        if (!ok_) return {};
        simple = false;
        if (member && last && !member->empty() && !last->empty()) {
          const unsigned from = static_cast<unsigned char>((*member)[0]);
          const unsigned to = static_cast<unsigned char>((*last)[0]);
          for (unsigned b = from; b < 0x80 && b <= to; ++b) bytes.set(b);
          if (to >= 0x80) multibyte = true;
        } else {
          // A range from or to a class escape: not one the translators write.
          bytes.set();
          multibyte = true;
        }
        // Code points of one encoded length have first bytes in the order of the code points.
        if (member && last && member->size() > 1 && member->size() == last->size()) {
          for (unsigned b = static_cast<unsigned char>((*member)[0]);
               b <= static_cast<unsigned char>((*last)[0]); ++b) {
            lead_bytes.set(b);
          }
        } else {
          non_ascii_only = false;
        }
        continue;
      }
      add_lead(member);
      if (member && !member->empty()) {
        if (static_cast<unsigned char>((*member)[0]) < 0x80) {
          bytes.set(static_cast<unsigned char>((*member)[0]));
        } else {
          multibyte = true;
        }
      }
      if (member) members.push_back(std::move(*member));
    }
    if (simple && !members.empty() && members.size() <= kMaxClassMembers && !fold_) {
      return exact_info(std::move(members));
    }
    if (negated) bytes.set();
    Info info = class_of(bytes, multibyte);
    // (Under case folding a character outside ASCII may match one inside: no first bytes.)
    if (negated || fold_ || !non_ascii_only || lead_bytes.none()) return info;
    Strings leads;
    for (unsigned b = 0x80; b < 0x100; ++b) {
      if (lead_bytes.test(b)) leads.emplace_back(1, static_cast<char>(b));
    }
    info.needed = std::move(leads);
    return info;
  }

  // One member of a class: its character, or none for a class escape such as \d or \p{Han},
  // whose bytes are added to `bytes` and `multibyte` (add_escape_bytes).
  std::optional<std::string> class_member(std::bitset<256>& bytes, bool& multibyte) {
    if (p_[i_] != '\\') return std::string(next_char());
    ++i_;
    if (!more()) {
      give_up();
      return std::nullopt;
    }
    const char c = p_[i_];
    if (static_cast<unsigned char>(c) >= 0x80) return std::string(next_char());
    ++i_;
    switch (c) {
      case 'x': {
        const std::optional<char32_t> cp = hex_escape();
        if (!cp) {
          give_up();
          return std::nullopt;
        }
        std::string out;
        append_utf8(out, *cp);
        return out;
      }
      case 'n':
        return "\n";
      case 't':
        return "\t";
      case 'r':
        return "\r";
      case 'f':
        return "\f";
      case 'p':
      case 'P':
        add_escape_bytes(c, skip_property_name(), bytes, multibyte);
        return std::nullopt;
      default:
        if (is_ascii_letter_or_digit(c)) {  // \d, \s, \w, … or unknown
          add_escape_bytes(c, "", bytes, multibyte);
          return std::nullopt;
        }
        return std::string(1, c);
    }
  }

  std::string_view p_;
  std::size_t i_ = 0;
  bool ok_ = true;
  bool fold_ = false;  // case folding (the `i` flag) is on
};

}  // namespace

PatternNeeds required_needs(std::string_view pattern) {
  if (!utf8_valid(pattern)) return {};
  return Analysis(pattern).run();
}

std::vector<std::string> required_literals(std::string_view pattern) {
  return required_needs(pattern).literals;
}

std::vector<ByteChains> required_chains(std::string_view pattern) {
  return required_needs(pattern).chains;
}

}  // namespace kovra
