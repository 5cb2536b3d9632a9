/*
 * Checks the reader's fast patterns and helpers against slower, plainer equivalents on thousands
 * of generated subjects. Each subject is a row of tag fragments, so that broken, nested and
 * unclosed elements turn up often. Matches are turned into text with all their offsets, and two
 * ways of matching count as equal only when those texts are equal. The tests cover the patterns
 * themselves, the element scan built on them, the helpers that find an element's pieces without
 * groups, and the early stop of the scan.
 */
#include "office/reader_patterns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "office/xml_scan.h"

namespace kovra {
namespace {

// The successive matches of a pattern with all their groups, as comparable text.
std::string describe(const std::vector<RegexMatch>& matches) {
  std::string out;
  for (const RegexMatch& m : matches) {
    out += "[" + std::to_string(m.start) + "," + std::to_string(m.end);
    for (const RegexMatch::Group& g : m.groups) {
      // A group that took no part prints as a dash and an empty one as, say, 5-5, so the two
      // cannot pass for each other.
      out += g.matched() ? " " + std::to_string(g.start) + "-" + std::to_string(g.end) : " -";
    }
    out += "]";
  }
  return out;
}

// Random subjects over the characters that matter to the element patterns.
std::vector<std::string> random_subjects(const std::vector<std::string>& pieces, int count,
                                         int length) {
  std::vector<std::string> out;
  // The fixed seed is set anew in each call, so a failing subject comes up again in the next run.
  std::uint32_t state = 20240601;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    // The low bits of a generator modulo a power of two repeat after short periods, so they are
    // dropped before the remainder picks a piece.
    return state >> 8;
  };
  for (int i = 0; i < count; ++i) {
    std::string s;
    for (int j = 0; j < length; ++j) s += pieces[next() % pieces.size()];
    out.push_back(s);
  }
  return out;
}

// Each pattern as written with a word boundary after the tag name (which runs on the
// backtracking engine), beside the reader's form without it.
struct Pair {
  const char* name;
  const Regex& reader;
  const char* with_boundary;
  std::vector<std::string> pieces;
};

TEST(ReaderPatternsTest, ClassAfterTagNameMatchesLikeAWordBoundary) {
  // The pieces include characters that may follow a tag name. The fragments `<w:br`, `k`, `/>`
  // joined must not match as a break, because k continues the name, but with a blank before the k
  // they must.
  const std::vector<Pair> pairs = {
      {"word text",
       reader_patterns::word_text(),
       R"(<w:(?:t|delText)(?:\s[^>]*)?>([^<]*)</w:(?:t|delText)>|</w:p>|<w:tab/>|<w:br\b[^>]*/>|<w:cr/>|</w:tc>|</w:tr>)",
       {"<w:br", "<w:t", ">", "/>", "/", " ", "k", "x", "<", "</w:t>", "</w:p>", "_", "中", "\n"}},
      {"ppt text",
       reader_patterns::ppt_text(),
       R"(<(?:a:t|p:text)(?:\s[^>]*)?>([^<]*)</(?:a:t|p:text)>|</a:p>|<a:br\b[^>]*/>|</a:tc>|</a:tr>|</p:text>)",
       {"<a:br", "<a:t", ">", "/>", "/", " ", "r", "<", "</a:t>", "</p:text>", "-", "中"}},
      {"phonetic run",
       reader_patterns::phonetic_run(),
       R"((?s)<rPh\b.*?</rPh>)",
       {"<rPh", "</rPh>", ">", " ", "s", "<", "/", "\n", "中"}},
      {"row",
       reader_patterns::row(),
       R"((?s)<row\b[^>]*>(.*?)</row>)",
       {"<row", "</row>", ">", "/>", " ", "s", "<", "/", "\n", "r=\"1\""}},
      {"cell",
       reader_patterns::cell(),
       R"((?s)<c\b([^>]*?)(?:/>|>(.*?)</c>))",
       {"<c", "</c>", ">", "/>", "/", " ", "o", "<", "\n", "r=\"A1\"", "中", "<v>"}},
      {"empty cell",
       reader_patterns::cell_empty(),
       R"(<c\b([^>]*?)/>)",
       {"<c", "</c>", ">", "/>", "/", " ", "o", "<", "\n", "r=\"A1\""}},
  };
  for (const Pair& pair : pairs) {
    const Result<Regex> boundary = Regex::compile(pair.with_boundary);
    ASSERT_TRUE(boundary) << pair.name;
    // These two checks keep the comparison meaningful: the boundary form has to run on PCRE2 and
    // the reader's form must not, or one engine would only be compared with itself.
    ASSERT_TRUE(boundary->uses_pcre2()) << pair.name;
    ASSERT_FALSE(pair.reader.uses_pcre2()) << pair.name;
    // The length counts pieces, not characters: 14 fragments are joined into each of the 3000
    // subjects.
    for (const std::string& subject : random_subjects(pair.pieces, 3000, 14)) {
      ASSERT_EQ(describe(pair.reader.find_all(subject)), describe(boundary->find_all(subject)))
          << pair.name << ": " << subject;
    }
  }
}

TEST(ReaderPatternsTest, ElementScanGivesTheMatchesOfTheWholePattern) {
  struct Element {
    const char* name;
    const Regex& whole;
    const Regex& empty_form;
    const char* end_tag;
    std::vector<std::string> pieces;
  };
  const std::vector<Element> elements = {
      {"shared item",
       reader_patterns::shared_item(),
       reader_patterns::shared_item_empty(),
       "</si>",
       {"<si>", "<si/>", "</si>", "<t>", "x", "<", ">", "/"}},
      {"cell",
       reader_patterns::cell(),
       reader_patterns::cell_empty(),
       "</c>",
       {"<c", "</c>", ">", "/>", "/", " ", "<v>", "x", "<"}},
  };
  for (const Element& e : elements) {
    for (const std::string& subject : random_subjects(e.pieces, 3000, 12)) {
      std::vector<RegexMatch> scanned;
      // The visitor here returns nothing and so sees every match; the last test passes one that
      // returns a bool to end the scan. The scan gets the whole pattern, the pattern of the empty
      // form and the end tag, and must report what the whole pattern alone would find, in the same
      // order.
      for_each_closed_or_empty(e.whole, e.empty_form, e.end_tag, subject,
                               [&](const RegexMatch& m) { scanned.push_back(m); });
      ASSERT_EQ(describe(scanned), describe(e.whole.find_all(subject, /*groups=*/false)))
          << e.name << ": " << subject;
    }
  }
}

TEST(ReaderPatternsTest, PiecesTakenFromTheMatchAreTheGroups) {
  using reader_patterns::cell_attributes_range;
  using reader_patterns::element_content;
  using reader_patterns::is_self_closing;
  auto same = [](RegexMatch::Group a, RegexMatch::Group b) {
    return a.start == b.start && a.end == b.end;
  };
  struct Element {
    const char* name;
    const Regex& pattern;
    // The cell pattern has its attributes in group 1, so its content is group 2; the other
    // patterns listed have their content in group 1.
    std::size_t content_group;
    std::vector<std::string> pieces;
  };
  const std::vector<Element> elements = {
      {"word text",
       reader_patterns::word_text(),
       1,
       {"<w:t>", "<w:t a=\"1\">", "</w:t>", "<w:delText>", "</w:delText>", "<w:tab/>", "x",
        "</w:p>", "<w:br/>", "<", ">", "中"}},
      {"ppt text",
       reader_patterns::ppt_text(),
       1,
       {"<a:t>", "</a:t>", "<p:text>", "</p:text>", "<a:br/>", "x", "</a:p>", "<", ">", "/"}},
      {"text element",
       reader_patterns::text_element(),
       1,
       {"<t>", "<t xml:space=\"preserve\">", "</t>", "x", "<", ">", "<tab>"}},
      {"shared item",
       reader_patterns::shared_item(),
       1,
       {"<si>", "<si/>", "</si>", "<t>", "x", "<", ">", "/"}},
      {"row", reader_patterns::row(), 1, {"<row", "</row>", ">", "/>", " ", "x", "<", "\n"}},
      {"cell", reader_patterns::cell(), 2, {"<c", "</c>", ">", "/>", "/", " ", "<v>", "x", "<"}},
      {"value", reader_patterns::cell_value(), 1, {"<v>", "</v>", "x", "<", ">"}},
  };
  for (const Element& e : elements) {
    for (const std::string& subject : random_subjects(e.pieces, 2000, 10)) {
      for (const RegexMatch& m : e.pattern.find_all(subject)) {
        const RegexMatch::Group content = m.group(e.content_group);
        const std::string tag = subject.substr(m.start, m.end - m.start);
        if (!content.matched()) continue;  // a separator, an empty item or a self-closing cell
        // The helper sees only the subject and the match, and has to arrive at the same offsets as
        // the group.
        ASSERT_TRUE(same(element_content(subject, m), content)) << e.name << ": " << tag;
      }
    }
  }
  for (const std::string& subject :
       random_subjects({"<c", "</c>", ">", "/>", "/", " ", "r=\"1\"", "x", "<"}, 2000, 10)) {
    // For `<c r="1"/>` at the start of a subject, group 1 is 2-8 and group 2 is unmatched, so the
    // cell is self-closing. For `<c></c>` group 2 is matched but empty at 3-3, so it is not: an
    // empty content must not be taken for a missing one.
    for (const RegexMatch& m : reader_patterns::cell().find_all(subject)) {
      const std::string tag = subject.substr(m.start, m.end - m.start);
      ASSERT_TRUE(same(cell_attributes_range(subject, m), m.group(1))) << tag;
      ASSERT_EQ(is_self_closing(subject, m), !m.group(2).matched()) << tag;
    }
  }
}

TEST(ReaderPatternsTest, ElementScanStopsWhenTheVisitorSaysSo) {
  int seen = 0;
  // The subject holds six items, closed and empty mixed. The visitor answers false at the fifth,
  // an empty one, so a scan that ignored the answer there would count six.
  for_each_closed_or_empty(reader_patterns::shared_item(), reader_patterns::shared_item_empty(),
                           "</si>", "<si>a</si><si/><si/><si>b</si><si/><si/>",
                           [&](const RegexMatch&) { return ++seen < 5; });
  EXPECT_EQ(seen, 5);
}

}  // namespace
}  // namespace kovra
