// Character classes as sets of code points, for the dialect translator of regex.h (private to
// text/regex*.cpp). A class is a union of clauses, each clause one bracket expression that both
// back ends understand: positive (`[...]`, the union of its items) or negative (`[^...]`). Set
// operations the back ends lack are rewritten on this form: `x − Y` for an item x becomes the
// negative clause `[^¬x Y]` (De Morgan), and literal ranges minus literal characters are
// subtracted exactly. A class that needs several clauses is written as a non-capturing
// alternation of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kovra/error.h"

namespace kovra::regex_class {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

struct Range {
  char32_t lo;
  char32_t hi;
};

// A set of code points kept as sorted, disjoint, non-adjacent ranges.
class RangeSet {
 public:
  void add(char32_t lo, char32_t hi);
  void add(const RangeSet& other);
  const std::vector<Range>& ranges() const;
  bool empty() const { return ranges_.empty(); }
  // Every code point up to U+10FFFF not in this set.
  RangeSet complement() const;
  // The code points of this set that are not in `other`.
  RangeSet minus(const RangeSet& other) const;

 private:
  void normalize() const;
  mutable std::vector<Range> ranges_;
  mutable bool normalized_ = true;
};

// An item of a bracket expression that is not a literal range, with the item of its
// complement (`\p{Han}` / `\P{Han}`, `\d` / `\D`), both in the back end's syntax.
struct Token {
  std::string text;
  std::string complement;
};

// One bracket expression: the union of `ranges` and `tokens`, or with `negated` its complement.
struct Clause {
  bool negated = false;
  RangeSet ranges;
  std::vector<Token> tokens;
  bool has_items() const { return !ranges.empty() || !tokens.empty(); }
};

// A set of characters as a union of clauses.
using ClassValue = std::vector<Clause>;

// Merges the positive clauses into one (first); negative clauses stay apart.
void normalize(ClassValue& v);

// The White_Space property (25 code points).
RangeSet white_space_set();

// Appends one code point as pattern text that is literal inside and outside brackets.
void append_char(std::string& out, char32_t c);

// The pattern text of a class: one bracket expression (or a bare token), or an alternation.
std::string class_text(ClassValue v);

// The complement of a class; fails when the class has more than one clause.
Result<ClassValue> complement(ClassValue v);

// a − b; b must be one positive bracket expression.
Result<ClassValue> difference(ClassValue a, ClassValue b);

}  // namespace kovra::regex_class
