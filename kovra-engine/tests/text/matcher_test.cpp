#include "kovra/matcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kovra {
namespace {

using Hit = Matcher::Hit;

// The definition, spelled out: at each position from the left, the longest word starting there
// (the first added among equal words); after a hit, go on at its end.
std::vector<Hit> reference_find(const std::vector<std::string>& words, std::string_view text,
                                bool fold) {
  auto lower = [fold](char c) { return fold && c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
  std::vector<Hit> hits;
  std::size_t i = 0;
  while (i < text.size()) {
    bool found = false;
    Hit best;
    for (std::size_t w = 0; w < words.size(); ++w) {
      const std::string& word = words[w];
      if (word.empty() || i + word.size() > text.size()) continue;
      bool equal = true;
      for (std::size_t k = 0; k < word.size() && equal; ++k) {
        equal = lower(word[k]) == lower(text[i + k]);
      }
      if (equal && (!found || word.size() > best.end - best.start)) {
        best = Hit{w, i, i + word.size()};
        found = true;
      }
    }
    if (found) {
      hits.push_back(best);
      i = best.end;
    } else {
      ++i;
    }
  }
  return hits;
}

std::string describe(const std::vector<Hit>& hits) {
  std::string out;
  for (const Hit& h : hits) {
    out += "(" + std::to_string(h.pattern) + "," + std::to_string(h.start) + "," +
           std::to_string(h.end) + ")";
  }
  return out;
}

TEST(MatcherTest, FindsLeftmostLongestNonOverlappingHits) {
  struct Case {
    std::vector<std::string> words;
    std::string text;
    std::vector<Hit> expected;
  };
  const Case cases[] = {
      // The longer word at the same start wins; a shorter word inside a hit is not reported.
      {{"北京", "北京大学"}, "我在北京大学", {{1, 6, 18}}},
      {{"北京", "北京大学"}, "北京", {{0, 0, 6}}},
      {{"北京大学", "北京"}, "北京大", {{1, 0, 6}}},
      // The earliest start wins even when a match ending earlier was seen first.
      {{"bc", "abcd"}, "xabcdx", {{1, 1, 5}}},
      {{"bcde", "ab"}, "abcde", {{1, 0, 2}}},
      // Equal words: the first added wins.
      {{"张三", "李四", "张三"}, "张三和李四", {{0, 0, 6}, {1, 9, 15}}},
      // Non-overlapping: the search resumes at the end of a hit.
      {{"aa"}, "aaaaa", {{0, 0, 2}, {0, 2, 4}}},
      {{"he", "she", "hers", "his"}, "ushers", {{1, 1, 4}}},
      {{"abcdef", "cd", "ef"}, "abcdxef", {{1, 2, 4}, {2, 5, 7}}},
      // Empty words never match; no words, no hits.
      {{"", "x"}, "axb", {{1, 1, 2}}},
      {{}, "abc", {}},
      {{"abc"}, "", {}},
      // Exact by default.
      {{"ABC"}, "abc ABC", {{0, 4, 7}}},
  };
  for (const Case& c : cases) {
    const Matcher m = Matcher::build(c.words);
    EXPECT_EQ(describe(m.find_all(c.text)), describe(c.expected)) << c.text;
  }
}

TEST(MatcherTest, AsciiFoldingFoldsOnlyAsciiLetters) {
  const Matcher m = Matcher::build({"IBM", "vivo", "Ａ公司"}, {.ascii_case_insensitive = true});
  EXPECT_EQ(describe(m.find_all("ibm和VIVO和ａ公司和Ａ公司")),
            describe({{0, 0, 3}, {1, 6, 10}, {2, 25, 34}}));
  EXPECT_EQ(m.pattern_count(), 3u);
}

TEST(MatcherTest, InvalidUtf8WordsNeverMatch) {
  const Matcher m = Matcher::build({"\xE4\xB8", "中"});
  EXPECT_EQ(describe(m.find_all("中")), describe({{1, 0, 3}}));
}

TEST(MatcherTest, AgreesWithTheDefinitionOnRandomInput) {
  std::mt19937 rng(12345);
  const std::string alphabet[] = {"a", "b", "A", "B", "中"};
  auto random_text = [&](std::size_t max_len) {
    std::string s;
    for (std::size_t n = 1 + rng() % max_len; n > 0; --n) s += alphabet[rng() % 5];
    return s;
  };
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::string> words(1 + rng() % 8);
    for (auto& w : words) w = random_text(5);
    const std::string text = random_text(40);
    const bool fold = round % 2 == 1;
    const Matcher m = Matcher::build(words, {.ascii_case_insensitive = fold});
    std::string listing;
    for (const auto& w : words) listing += w + " ";
    ASSERT_EQ(describe(m.find_all(text)), describe(reference_find(words, text, fold)))
        << "words: " << listing << "text: " << text << " fold: " << fold;
  }
}

TEST(MatcherTest, AgreesWithTheDefinitionAcrossLongText) {
  // Long enough for the search to work in several blocks, with hits across block edges.
  std::mt19937 rng(777);
  std::string text;
  const std::string_view pieces[] = {"a", "b", "c", "中"};
  while (text.size() < 300'000) text += pieces[rng() % 4];
  const std::vector<std::string> words = {"ab", "abcab", "b", "cabca", "aaab", "ccccccc"};
  EXPECT_EQ(describe(Matcher::build(words).find_all(text)),
            describe(reference_find(words, text, false)));
}

TEST(MatcherTest, AgreesWithTheDefinitionWithManyLatinWords) {
  // Hundreds of short words sharing their letters: long failure chains between many states.
  std::mt19937 rng(4242);
  const std::string_view letters[] = {"a", "b", "c", "A", "B", "中"};
  auto random_text = [&](std::size_t min_len, std::size_t max_len, std::size_t alphabet) {
    std::string s;
    for (std::size_t n = min_len + rng() % (max_len - min_len + 1); n > 0; --n) {
      s += letters[rng() % alphabet];
    }
    return s;
  };
  std::vector<std::string> words;
  for (int i = 0; i < 400; ++i) words.push_back(random_text(3, 7, 5));
  for (int round = 0; round < 40; ++round) {
    const std::string text = random_text(200, 400, 6);
    const bool fold = round % 2 == 1;
    const Matcher m = Matcher::build(words, {.ascii_case_insensitive = fold});
    ASSERT_EQ(describe(m.find_all(text)), describe(reference_find(words, text, fold)))
        << "text: " << text << " fold: " << fold;
  }
}

TEST(MatcherTest, StaysLinearOnAdversarialInput) {
  // A long word sharing its prefix with a run of short hits: no rescanning per hit.
  const Matcher m = Matcher::build({"a", std::string(5000, 'a') + "b"});
  const auto hits = m.find_all(std::string(2'000'000, 'a'));
  EXPECT_EQ(hits.size(), 2'000'000u);
}

TEST(MatcherTest, StaysFastOnLongTextWithManyWords) {
  std::vector<std::string> words;
  for (int i = 0; i < 5000; ++i) words.push_back("机构" + std::to_string(i) + "有限公司");
  const Matcher m = Matcher::build(words);
  std::string text;
  while (text.size() < 10'000'000) text += "某某机构123有限公司，另有机构12有限";
  const auto hits = m.find_all(text);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().pattern, 123u);
}

}  // namespace
}  // namespace kovra
