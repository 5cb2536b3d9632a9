// Set algebra on character classes for the dialect translator; see regex_class_set.h.
#include "text/regex_class_set.h"

#include <algorithm>
#include <cstdio>

#include "kovra/text.h"

namespace kovra::regex_class {
namespace {

bool is_ascii_alnum(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

}  // namespace

void RangeSet::add(char32_t lo, char32_t hi) {
  ranges_.push_back({lo, hi});
  normalized_ = false;
}

void RangeSet::add(const RangeSet& other) {
  for (const Range& r : other.ranges_) add(r.lo, r.hi);
}

const std::vector<Range>& RangeSet::ranges() const {
  normalize();
  return ranges_;
}

RangeSet RangeSet::complement() const {
  RangeSet out;
  char32_t next = 0;
  bool done = false;
  for (const Range& r : ranges()) {
    if (r.lo > next) out.add(next, r.lo - 1);
    if (r.hi >= kMaxCodePoint) {
      done = true;
      break;
    }
    next = r.hi + 1;
  }
  if (!done) out.add(next, kMaxCodePoint);
  return out;
}

RangeSet RangeSet::minus(const RangeSet& other) const {
  // this ∩ ¬other, both in normal form.
  RangeSet out;
  const std::vector<Range>& cut = other.ranges();
  for (Range r : ranges()) {
    char32_t lo = r.lo;
    bool open = true;
    for (const Range& c : cut) {
      if (c.hi < lo) continue;
      if (c.lo > r.hi) break;
      if (c.lo > lo) out.add(lo, c.lo - 1);
      if (c.hi >= r.hi) {
        open = false;
        break;
      }
      lo = c.hi + 1;
    }
    if (open) out.add(lo, r.hi);
  }
  return out;
}

void RangeSet::normalize() const {
  if (normalized_) return;
  std::sort(ranges_.begin(), ranges_.end(),
            [](const Range& a, const Range& b) { return a.lo < b.lo; });
  std::vector<Range> merged;
  for (const Range& r : ranges_) {
    if (!merged.empty() && r.lo <= merged.back().hi + 1) {
      merged.back().hi = std::max(merged.back().hi, r.hi);
    } else {
      merged.push_back(r);
    }
  }
  ranges_ = std::move(merged);
  normalized_ = true;
}

void normalize(ClassValue& v) {
  ClassValue out;
  Clause positive;
  bool any_positive = false;
  for (Clause& c : v) {
    if (c.negated) {
      out.push_back(std::move(c));
    } else {
      any_positive = true;
      positive.ranges.add(c.ranges);
      for (Token& t : c.tokens) positive.tokens.push_back(std::move(t));
    }
  }
  if (any_positive) out.insert(out.begin(), std::move(positive));
  v = std::move(out);
}

RangeSet white_space_set() {
  RangeSet s;
  s.add(0x09, 0x0D);
  s.add(0x20, 0x20);
  s.add(0x85, 0x85);
  s.add(0xA0, 0xA0);
  s.add(0x1680, 0x1680);
  s.add(0x2000, 0x200A);
  s.add(0x2028, 0x2029);
  s.add(0x202F, 0x202F);
  s.add(0x205F, 0x205F);
  s.add(0x3000, 0x3000);
  return s;
}

// How one code point is written inside or outside brackets: ASCII letters and digits and
// printable CJK characters as they are, everything else as `\x{…}` (never special anywhere).
void append_char(std::string& out, char32_t c) {
  const bool plain = is_ascii_alnum(c) || (c >= 0x3001 && c <= 0xD7FF) ||
                     (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF01 && c <= 0xFF5E) ||
                     (c >= 0x20000 && c <= 0x3FFFF);
  if (plain) {
    append_utf8(out, c);
  } else {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\x{%x}", static_cast<unsigned>(c));
    out += buf;
  }
}

namespace {

void append_ranges(std::string& out, const RangeSet& set) {
  for (const Range& r : set.ranges()) {
    append_char(out, r.lo);
    if (r.hi == r.lo) continue;
    if (r.hi > r.lo + 1) out += '-';
    append_char(out, r.hi);
  }
}

std::string clause_text(const Clause& c) {
  if (!c.has_items()) return c.negated ? "[\\x{0}-\\x{10ffff}]" : "[^\\x{0}-\\x{10ffff}]";
  std::string out = c.negated ? "[^" : "[";
  append_ranges(out, c.ranges);
  for (const Token& t : c.tokens) out += t.text;
  out += ']';
  return out;
}

}  // namespace

std::string class_text(ClassValue v) {
  normalize(v);
  std::vector<std::string> parts;
  for (const Clause& c : v) {
    if (!c.negated && !c.has_items() && v.size() > 1) continue;  // matches nothing
    parts.push_back(clause_text(c));
  }
  if (parts.empty()) return clause_text(Clause{});
  if (parts.size() == 1) {
    // A lone property or Perl class needs no brackets.
    const Clause& c = v[0];
    if (v.size() == 1 && !c.negated && c.ranges.empty() && c.tokens.size() == 1)
      return c.tokens[0].text;
    return parts[0];
  }
  std::string out = "(?:";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '|';
    out += parts[i];
  }
  out += ')';
  return out;
}

Result<ClassValue> complement(ClassValue v) {
  normalize(v);
  if (v.empty()) {
    Clause all;
    all.negated = true;  // the complement of nothing: every character
    return ClassValue{all};
  }
  if (v.size() == 1) {
    v[0].negated = !v[0].negated;
    return v;
  }
  return fail(ErrorKind::Format, "this negated character class is not supported");
}

// Each clause of `a` loses `b` on its own: a negative clause takes b's items into its negation;
// a positive clause's ranges lose b exactly when b has only ranges, else by De Morgan; each of
// its tokens t becomes `[^¬t b]`.
Result<ClassValue> difference(ClassValue a, ClassValue b) {
  normalize(a);
  normalize(b);
  if (b.empty()) return a;
  if (b.size() != 1 || b[0].negated)
    return fail(ErrorKind::Format, "this class difference is not supported");
  const Clause& cut = b[0];
  ClassValue out;
  for (Clause& c : a) {
    if (c.negated) {
      // ¬F − E = ¬(F ∪ E)
      c.ranges.add(cut.ranges);
      c.tokens.insert(c.tokens.end(), cut.tokens.begin(), cut.tokens.end());
      out.push_back(std::move(c));
      continue;
    }
    if (!c.ranges.empty()) {
      Clause part;
      if (cut.tokens.empty()) {
        part.ranges = c.ranges.minus(cut.ranges);  // exact
      } else {
        part.negated = true;  // R − E = ¬(¬R ∪ E)
        part.ranges = c.ranges.complement();
        part.ranges.add(cut.ranges);
        part.tokens = cut.tokens;
      }
      out.push_back(std::move(part));
    }
    for (const Token& t : c.tokens) {
      Clause part;  // t − E = ¬(¬t ∪ E)
      part.negated = true;
      part.tokens.push_back({t.complement, t.text});
      part.ranges = cut.ranges;
      part.tokens.insert(part.tokens.end(), cut.tokens.begin(), cut.tokens.end());
      out.push_back(std::move(part));
    }
  }
  return out;
}

}  // namespace kovra::regex_class
