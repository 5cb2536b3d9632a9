// Detection answers the same spans whatever the number of threads it runs on, and the rule
// detector cut into parts answers what it answers in one piece.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "corpus.h"
#include "engine/rule_parts.h"
#include "kovra/engine.h"
#include "kovra/text.h"

namespace kovra {
namespace {

constexpr std::size_t kCorpusBytes = 256 * 1024;

struct Text {
  std::string name;
  std::string text;
};

// The benchmark corpora, and a text with spaced-out lines that the reflow closes up, so that
// the detectors also read a second text.
std::vector<Text> texts() {
  std::string spaced = bench::contract_corpus(kCorpusBytes / 2);
  spaced +=
      bench::repeated("会 议 由 王 小 明 主 持，电 话 1 3 8 1 2 3 4 5 6 7 8\n", kCorpusBytes / 2);
  return {
      {"contract", bench::contract_corpus(kCorpusBytes)},
      {"english", bench::english_business_corpus(kCorpusBytes)},
      {"spaced", spaced},
  };
}

Engine engine_with_threads(std::size_t threads) {
  Engine engine = engine_new();
  engine.detect_threads = threads;
  engine.dictionary = parse_dictionary("甲方\n阳光小区,Address\n");
  EXPECT_TRUE(set_custom_rules(engine, {{R"(第[一二三四五六七八九十]+条)", Kind::Custom}}).empty());
  return engine;
}

TEST(ThreadCountTest, SameSpansOnOneThreadAndOnMany) {
  Engine one = engine_with_threads(1);
  for (const Text& t : texts()) {
    for (const bool join : {true, false}) {
      Result<std::vector<Span>> expected = detect_spans(one, t.text, join);
      ASSERT_TRUE(expected.has_value()) << t.name;
      ASSERT_FALSE(expected->empty()) << t.name;
      for (const std::size_t threads : {2u, 3u, 8u}) {
        Engine many = engine_with_threads(threads);
        Result<std::vector<Span>> got = detect_spans(many, t.text, join);
        ASSERT_TRUE(got.has_value()) << t.name;
        EXPECT_EQ(*got, *expected) << t.name << ", join " << join << ", " << threads << " threads";
      }
    }
  }
}

TEST(ThreadCountTest, RulePartsJoinedAreTheRuleDetector) {
  for (const Text& t : texts()) {
    const TextIndex index = index_text(t.text);
    std::vector<Span> joined;
    for (std::size_t part = 0; part < rule_part_count(); ++part) {
      std::vector<Span> own;
      run_rule_part(part, index, own);
      joined.insert(joined.end(), own.begin(), own.end());
    }
    finish_rules(index, joined);
    EXPECT_EQ(joined, detect_rules(index)) << t.name;
  }
}

}  // namespace
}  // namespace kovra
