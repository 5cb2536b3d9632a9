#include "aliases/aliases.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "aliases/alias_words.h"
#include "aliases/org_short_names.h"
#include "kovra/regex.h"
#include "kovra/text.h"
#include "lexicon/surname_chars.h"
#include "lexicon/surnames.h"
#include "text/span_words.h"

namespace kovra {
namespace {

using span_words::in_chars;
using span_words::is_one_of;

// Shortest and longest item of a Chinese alias clause, in characters.
constexpr std::size_t kShortestClauseAlias = 2;
constexpr std::size_t kLongestClauseAlias = 12;

const Regex& alias_clause() {
  static const Regex re = Regex::builtin(
      R"([（(]\s*(?:以下简称|以下称|下称|简称|以下统称|下文简称|下文称|统称|[\p{Han}]{0,4}简称|[\p{Han}]{0,4}都叫|大家叫)\s*[:：]?\s*([^（()）。；;\n]{1,30})[）)])");
  return re;
}

const Regex& hereinafter_clause() {
  static const Regex re = Regex::builtin(
      R"(\(\s*(?:hereinafter(?:\s+referred\s+to\s+as|\s+called)?\s+)?(?:the\s+)?[“"]([A-Z][A-Za-z0-9&.\- ]{1,30})[”"]\s*\))");
  return re;
}

// The aliases of one call: alias text (UTF-8) to kind, in byte order of the text.
class AliasTable {
 public:
  // Adds the alias or replaces its kind.
  void set(std::u32string_view alias, Kind kind) { table_[to_utf8(alias)] = kind; }
  // Adds the alias unless it is already there.
  void add_if_absent(std::u32string_view alias, Kind kind) {
    table_.try_emplace(to_utf8(alias), kind);
  }
  const std::map<std::string, Kind>& entries() const { return table_; }

 private:
  std::map<std::string, Kind> table_;
};

// The first span of the list (by list position) of kind Person or Org that ends at a given
// character position; looked up for the few positions just before an alias clause.
class PartyEnds {
 public:
  explicit PartyEnds(std::span<const Span> spans) {
    for (std::size_t i = 0; i < spans.size(); ++i) {
      if (spans[i].kind == Kind::Person || spans[i].kind == Kind::Org) {
        first_.try_emplace(spans[i].end, i);
      }
    }
  }

  // The first span of the list whose end e satisfies s - reach <= e <= s.
  std::optional<std::size_t> ending_before(std::uint64_t s, std::uint64_t reach) const {
    std::optional<std::size_t> best;
    for (std::uint64_t back = 0; back <= reach && back <= s; ++back) {
      const auto it = first_.find(s - back);
      if (it != first_.end() && (!best || it->second < *best)) best = it->second;
    }
    return best;
  }

 private:
  std::unordered_map<std::uint64_t, std::size_t> first_;
};

std::u32string_view group_chars(const TextIndex& index, const RegexMatch& m, std::size_t n) {
  const RegexMatch::Group g = m.group(n);
  if (!g.matched()) return {};
  const std::uint64_t a = index.char_at_byte(g.start);
  const std::uint64_t b = index.char_at_byte(g.end);
  return std::u32string_view(index.chars).substr(a, b - a);
}

// Step 1: 深圳市某某科技有限公司（以下简称“某某公司”和“某某”）after a person or organisation span.
void collect_chinese_clauses(const TextIndex& index, std::span<const Span> spans,
                             const PartyEnds& parties, AliasTable& table) {
  alias_clause().for_each(index.text, [&](const RegexMatch& m) {
    const std::optional<std::size_t> party = parties.ending_before(index.char_at_byte(m.start), 1);
    if (!party) return;
    const Kind kind = spans[*party].kind;
    std::u32string_view list = group_chars(index, m, 1);
    while (true) {
      const std::size_t cut = list.find_first_of(ALIAS_SEPARATORS);
      const std::u32string_view item = trim_quotes(trim_white(list.substr(0, cut)));
      if (!item.starts_with(U'《') && item.size() >= kShortestClauseAlias &&
          item.size() <= kLongestClauseAlias && !is_one_of(item, GENERIC_PARTY_WORDS)) {
        table.set(item, kind);
      }
      if (cut == std::u32string_view::npos) return;
      list.remove_prefix(cut + 1);
    }
  });
}

// Step 2: ABC Holdings Limited (hereinafter referred to as “ABC”).
void collect_english_clauses(const TextIndex& index, std::span<const Span> spans,
                             const PartyEnds& parties, AliasTable& table) {
  hereinafter_clause().for_each(index.text, [&](const RegexMatch& m) {
    const std::optional<std::size_t> party = parties.ending_before(index.char_at_byte(m.start), 2);
    if (!party) return;
    const std::u32string_view alias = trim_white(group_chars(index, m, 1));
    if (alias.empty() || is_one_of(alias, GENERIC_ENGLISH_PARTIES)) return;
    table.set(alias, spans[*party].kind);
  });
}

bool is_han_text(std::u32string_view text) { return std::all_of(text.begin(), text.end(), is_han); }

// Steps 3 to 6: the found names themselves, and the short names of organisations.
void collect_found_names(const TextIndex& index, std::span<const Span> spans, AliasTable& table) {
  const auto valid = [&](const Span& s) {
    return s.start < s.end && span_words::span_in_text(s, index);
  };
  for (const Span& s : spans) {
    if (s.kind != Kind::Person || !valid(s)) continue;
    const std::u32string_view name = span_words::span_chars(s, index);
    if (name.size() >= 2 && name.size() <= 4 && is_han_text(name) &&
        name.find(U'某') == std::u32string_view::npos &&
        !span_words::starts_with_any(name, NAME_FALSE_PREFIXES)) {
      table.add_if_absent(name, Kind::Person);
    }
  }
  for (const Span& s : spans) {
    if (s.kind != Kind::Org || !valid(s)) continue;
    if (const std::optional<std::u32string> short_name =
            short_name_of_org(span_words::span_chars(s, index))) {
      table.add_if_absent(*short_name, Kind::Org);
    }
  }
  for (const Span& s : spans) {
    if (s.kind != Kind::Org || !valid(s)) continue;
    const std::u32string_view name = span_words::span_chars(s, index);
    if (name.size() >= 4 && name.size() <= 30 &&
        std::none_of(name.begin(), name.end(), is_white_space) &&
        !is_one_of(name, GENERIC_PARTY_WORDS)) {
      table.add_if_absent(name, Kind::Org);
    }
  }
  for (const Span& s : spans) {
    if (s.kind != Kind::Address || !valid(s)) continue;
    const std::u32string_view name = span_words::span_chars(s, index);
    if (name.size() >= 4 && name.size() <= 10 && is_han_text(name) &&
        span_words::ends_with_any(name, COMPOUND_ENDINGS)) {
      table.add_if_absent(name, Kind::Address);
    }
  }
}

// A byte trie over the aliases that lists, for every character start of the text, each alias
// that begins there. Aliases are short (at most a few dozen bytes), so the walk from one start is
// bounded and the whole search is linear in the text.
class AliasTrie {
 public:
  explicit AliasTrie(const std::vector<std::string_view>& aliases) {
    nodes_.emplace_back();
    for (std::size_t a = 0; a < aliases.size(); ++a) {
      std::uint32_t node = 0;
      for (const char c : aliases[a]) node = child_or_new(node, static_cast<unsigned char>(c));
      nodes_[node].alias = a;
    }
  }

  // Calls `visit(alias, byte_start, byte_end)` for every occurrence of every alias, overlapping
  // ones included, by start and then by length.
  template <class Visit>
  void for_each_occurrence(std::string_view text, Visit&& visit) const {
    for (std::size_t p = 0; p < text.size(); ++p) {
      if ((static_cast<unsigned char>(text[p]) & 0xC0) == 0x80) continue;
      std::uint32_t node = 0;
      for (std::size_t q = p; q < text.size(); ++q) {
        const std::optional<std::uint32_t> next = child(node, static_cast<unsigned char>(text[q]));
        if (!next) break;
        node = *next;
        if (nodes_[node].alias != kNoAlias) visit(nodes_[node].alias, p, q + 1);
      }
    }
  }

 private:
  static constexpr std::size_t kNoAlias = static_cast<std::size_t>(-1);
  struct Node {
    std::vector<std::pair<unsigned char, std::uint32_t>> edges;
    std::size_t alias = kNoAlias;
  };

  std::optional<std::uint32_t> child(std::uint32_t node, unsigned char byte) const {
    for (const auto& [b, target] : nodes_[node].edges) {
      if (b == byte) return target;
    }
    return std::nullopt;
  }

  std::uint32_t child_or_new(std::uint32_t node, unsigned char byte) {
    if (const std::optional<std::uint32_t> existing = child(node, byte)) return *existing;
    const auto created = static_cast<std::uint32_t>(nodes_.size());
    nodes_.emplace_back();
    nodes_[node].edges.emplace_back(byte, created);
    return created;
  }

  std::vector<Node> nodes_;
};

bool is_ascii_text(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Step 7: every occurrence of every alias, alias by alias in table order; the occurrences of one
// alias are taken left to right without overlap, then those inside longer words are dropped.
std::vector<Span> find_mentions(const TextIndex& index, const AliasTable& table) {
  std::vector<std::string_view> aliases;
  std::vector<Kind> kinds;
  for (const auto& [alias, kind] : table.entries()) {
    aliases.push_back(alias);
    kinds.push_back(kind);
  }
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> found(aliases.size());
  AliasTrie(aliases).for_each_occurrence(
      index.text, [&](std::size_t alias, std::size_t start, std::size_t end) {
        auto& list = found[alias];
        if (list.empty() || start >= list.back().second) list.emplace_back(start, end);
      });

  std::vector<Span> out;
  for (std::size_t a = 0; a < aliases.size(); ++a) {
    const bool ascii = is_ascii_text(aliases[a]);
    for (const auto& [byte_start, byte_end] : found[a]) {
      const std::uint64_t s = index.char_at_byte(byte_start);
      const std::uint64_t e = index.char_at_byte(byte_end);
      if (in_chars(span_words::char_at(index, e), ALIAS_PLACE_FOLLOWERS)) continue;
      if (ascii) {
        const std::optional<char32_t> before = span_words::char_before(index, s);
        const std::optional<char32_t> after = span_words::char_at(index, e);
        if ((before && is_ascii_alnum(*before)) || (after && is_ascii_alnum(*after))) continue;
      }
      if (kinds[a] == Kind::Person && continues_common_word(index, s)) continue;
      out.push_back(Span{s, e, kinds[a], Source::Dict});
    }
  }
  return out;
}

}  // namespace

std::u32string_view trim_quotes(std::u32string_view text) {
  const std::size_t first = text.find_first_not_of(ALIAS_QUOTES);
  if (first == std::u32string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(ALIAS_QUOTES);
  return text.substr(first, last - first + 1);
}

std::vector<Span> apply_aliases(const TextIndex& index, std::span<const Span> spans) {
  AliasTable table;
  const PartyEnds parties(spans);
  collect_chinese_clauses(index, spans, parties, table);
  collect_english_clauses(index, spans, parties, table);
  collect_found_names(index, spans, table);
  if (table.entries().empty()) return {};
  return find_mentions(index, table);
}

}  // namespace kovra
