/*
 * Checks the passes that find bank branches and court tribunals in Chinese text. The table tests
 * go through check, which indexes a text, runs one pass and compares the words under the spans it
 * appends. Two more tests pin exact character offsets, which a comparison of words alone would not
 * show.
 */
#include "rules/branches.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kovra {
namespace {

using Pass = void (*)(const TextIndex&, std::vector<Span>&);

struct Case {
  std::string_view text;
  // In the order the pass appends them; an empty list means it must append nothing.
  std::vector<std::string> expected;
};

// Runs `pass` over each case and compares the texts of the spans it appends, which must all be
// Org spans of source Rule.
void check(Pass pass, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const TextIndex index = index_text(c.text);
    std::vector<Span> spans;
    pass(index, spans);
    std::vector<std::string> texts;
    for (const Span& s : spans) {
      EXPECT_EQ(s.kind, Kind::Org) << c.text;
      EXPECT_EQ(s.source, Source::Rule) << c.text;
      texts.push_back(text_slice(index, s.start, s.end));
    }
    EXPECT_EQ(texts, c.expected) << c.text;
  }
}

// With nine characters between 工行 and 支行 the branch word is out of reach, and the span falls back
// to the bare 工行.
TEST(BranchesTest, BankBranchesTakeTheShortestRunUpToABranchWord) {
  check(detect_bank_branches, {
                                  {"工行北京分行", {"工行北京分行"}},
                                  {"中行海淀支行营业部", {"中行海淀支行"}},
                                  {"在建行办理", {"建行"}},
                                  {"农信社", {"农信社"}},
                                  {"外交行动", {}},
                                  {"施工行为", {"工行"}},
                                  {"执行", {}},
                                  {"招行与浦发", {"招行", "浦发"}},
                                  {"工行一二三四五六七八九支行", {"工行"}},  // nine characters
                              });
}

// Offsets count characters, not UTF-8 bytes: 中行海淀支行 runs from 0 to 6, though it takes 18 bytes.
TEST(BranchesTest, BankBranchPositionsAreCharacterIndices) {
  const TextIndex index = index_text("中行海淀支行营业部");
  std::vector<Span> spans;
  detect_bank_branches(index, spans);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0], (Span{0, 6, Kind::Org, Source::Rule}));
}

// 本院 or a full court name leads up to the tribunal but stays out of the span. An ordinal such as
// 第一 or a word such as 民事 before 法庭 gives no tribunal.
TEST(BranchesTest, TribunalsAreNamedAfterTheCourtWithoutCourtroomsOrChambers) {
  check(detect_tribunals, {
                              {"南沙人民法院南沙人民法庭", {"南沙人民法庭"}},
                              {"本院城关法庭", {"城关法庭"}},
                              {"本院第一法庭", {}},
                              {"本院民事法庭", {}},
                              {"本院互联网法庭", {}},
                              {"本院审判法庭", {}},
                              {"本院东城西区南郊法庭", {}},  // name longer than four characters
                              {"由本院新塘人民法庭审理", {"新塘人民法庭"}},
                          });
}

TEST(BranchesTest, TribunalPositionsLeaveOutTheCourt) {
  const TextIndex index = index_text("南沙人民法院南沙人民法庭");
  std::vector<Span> spans;
  detect_tribunals(index, spans);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0], (Span{6, 12, Kind::Org, Source::Rule}));
}

}  // namespace
}  // namespace kovra
