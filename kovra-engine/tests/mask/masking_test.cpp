/*
 * Checks how spans of a text turn into placeholders, and that the two ways of doing so agree:
 * mask_text returns the finished string, preview_segments returns the same result in pieces. Both
 * record what they assign in the session passed to them, so a preview that must leave no trace is
 * given a copy. Span offsets count characters, not bytes, and the end is exclusive. The last test
 * closes the loop by restoring masked text to its input.
 */
#include "kovra/masking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovra {
namespace {

// Covers the characters from `start` up to but not including `end`: span(0, 2) is 张三 in 张三给李四打电话.
Span span(std::uint64_t start, std::uint64_t end, Kind kind = Kind::Person) {
  return Span{start, end, kind, Source::Rule};
}

// What a preview shows, joined the way the page joins it.
std::string joined(const std::vector<PreviewSegment>& segments) {
  std::string out;
  for (const PreviewSegment& s : segments) out += s.placeholder ? *s.placeholder : s.text;
  return out;
}

TEST(MaskingTest, WalkOrdersSpansAndSkipsUnusableOnes) {
  struct Case {
    std::string name;
    std::string text;
    std::vector<Span> spans;
    std::string expected;
  };
  // Spans are taken by start, and one that cannot be used is dropped whole, never trimmed. In
  // "overlap" 2 to 6 is lost and "ef" stays readable; in "past the end" 3 to 12 exceeds ten
  // characters, so only the first digit is masked.
  const Case cases[] = {
      {"plain", "张三给李四打电话", {span(0, 2), span(3, 5)}, "[人名1]给[人名2]打电话"},
      {"reverse order", "张三给李四打电话", {span(3, 5), span(0, 2)}, "[人名1]给[人名2]打电话"},
      {"overlap: first start wins", "abcdefgh", {span(0, 4), span(2, 6)}, "[人名1]efgh"},
      {"same start: first given wins",
       "abcdefgh",
       {span(0, 2, Kind::Org), span(0, 6)},
       "[机构1]cdefgh"},
      {"adjacent", "abcd", {span(0, 2), span(2, 4)}, "[人名1][人名2]"},
      {"past the end", "0123456789", {span(3, 12), span(0, 1)}, "[人名1]123456789"},
      {"empty and reversed", "abcd", {span(1, 1), span(3, 2), span(2, 4)}, "ab[人名1]"},
      {"duplicates", "abcd", {span(1, 3), span(1, 3)}, "a[人名1]d"},
      {"whole text", "张三", {span(0, 2)}, "[人名1]"},
      {"astral characters", "😀张三😀", {span(1, 3)}, "😀[人名1]😀"},
      {"no spans", "不变", {}, "不变"},
      {"empty text", "", {span(0, 0)}, ""},
  };
  for (const Case& c : cases) {
    MaskSession masked;
    EXPECT_EQ(mask_text(c.text, c.spans, masked), c.expected) << c.name;
    // The preview needs its own session: in a shared one the placeholders would already be
    // assigned, and a difference in numbering would not show.
    MaskSession previewed;
    const std::vector<PreviewSegment> segments = preview_segments(c.text, c.spans, previewed);
    EXPECT_EQ(joined(segments), c.expected) << c.name;
    EXPECT_EQ(previewed.entries, masked.entries) << c.name;
    for (const PreviewSegment& s : segments) {
      // Adjacent spans, or a span at either end of the text, must not leave an empty plain
      // segment.
      EXPECT_FALSE(s.text.empty() && !s.placeholder) << c.name << ": empty plain piece";
    }
  }
}

TEST(MaskingTest, PreviewSegmentsCarryOriginalReplacementAndKind) {
  MaskSession s;
  const std::string text = "致张三：电话13812345678。";
  // 致 is character 0, 张三 is 1 and 2, the colon and 电话 are 3 to 5, and the eleven digits run from 6
  // to 16.
  const std::vector<Span> spans = {span(1, 3), span(6, 17, Kind::Phone)};
  const std::vector<PreviewSegment> expected = {
      {"致", std::nullopt, std::nullopt},     {"张三", "[人名1]", Kind::Person},
      {"：电话", std::nullopt, std::nullopt}, {"13812345678", "[手机号1]", Kind::Phone},
      {"。", std::nullopt, std::nullopt},
  };
  EXPECT_EQ(preview_segments(text, spans, s), expected);
  EXPECT_EQ(preview_segments("abc", {}, s),
            (std::vector<PreviewSegment>{{"abc", std::nullopt, std::nullopt}}));
  EXPECT_TRUE(preview_segments("", {}, s).empty());
}

TEST(MaskingTest, PreviewOnACopyRecordsNothing) {
  MaskSession session;
  const std::vector<Span> spans = {span(0, 2)};
  MaskSession copy = session;
  const std::vector<PreviewSegment> shown = preview_segments("张三来了", spans, copy);
  EXPECT_TRUE(session.entries.empty());
  EXPECT_EQ(mask_text("张三来了", spans, session), "[人名1]来了");
  // Copy and session started from the same state, so the number shown in the preview is the one
  // the real masking gives.
  EXPECT_EQ(shown[0].placeholder, "[人名1]");
}

TEST(MaskingTest, PlaceholderMaskingRestoresToTheInput) {
  const std::string text = "甲方张三（电话13812345678）与乙方李四签约，张三签字。";
  // 张三 is marked twice, at 2 and at 27. Both share [人名1], so 李四 between them gets number 2.
  const std::vector<Span> spans = {span(2, 4), span(7, 18, Kind::Phone), span(22, 24),
                                   span(27, 29)};
  MaskSession s;
  const std::string masked = mask_text(text, spans, s);
  EXPECT_EQ(masked, "甲方[人名1]（电话[手机号1]）与乙方[人名2]签约，[人名1]签字。");
  EXPECT_EQ(restore_text(masked, s), text);
}

}  // namespace
}  // namespace kovra
