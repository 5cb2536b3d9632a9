#include "kovra/engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/engine_model.h"
#include "engine/postprocess.h"
#include "kovra/text.h"
#include "ner/ner_model.h"

namespace kovra {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

Span span(std::uint64_t start, std::uint64_t end, Kind kind, Source source) {
  return Span{start, end, kind, source};
}

std::vector<Span> detect(Engine& engine, std::string_view text, bool join = true) {
  Result<std::vector<Span>> spans = detect_spans(engine, text, join);
  EXPECT_TRUE(spans.has_value()) << text;
  return spans.value_or(std::vector<Span>{});
}

// A model whose runs answer from a script: the spans and uncertain findings of each run, or an
// error. Stands in for the network so that the entry's handling of model results can be tested.
class ScriptedRecognizer : public EntityRecognizer {
 public:
  struct Run {
    std::vector<Span> found;
    std::vector<Span> unsure;
    bool fail = false;
  };
  // What the runs were handed: the text, the mode and the threshold of each.
  struct Seen {
    std::vector<std::string> texts;
    std::vector<std::uint32_t> modes;
    std::vector<float> thresholds;
  };
  explicit ScriptedRecognizer(std::vector<Run> runs, Seen* seen = nullptr)
      : runs_(std::move(runs)), seen_(seen) {}

  Result<std::vector<Span>> recognize(NerModel&, const TextIndex& index, NerRun& ner_run) override {
    if (seen_) {
      seen_->texts.emplace_back(index.text);
      seen_->modes.push_back(ner_run.mode);
      seen_->thresholds.push_back(ner_run.threshold);
    }
    if (next_ >= runs_.size()) return std::vector<Span>{};
    const Run& run = runs_[next_++];
    ner_run.unsure.insert(ner_run.unsure.end(), run.unsure.begin(), run.unsure.end());
    if (run.fail) return fail(ErrorKind::Model, "模型运行失败");
    return run.found;
  }

 private:
  std::vector<Run> runs_;
  std::size_t next_ = 0;
  Seen* seen_;
};

Engine engine_with_model(std::vector<ScriptedRecognizer::Run> runs,
                         ScriptedRecognizer::Seen* seen = nullptr) {
  Engine engine = engine_new(
      own_ner_model(NerModel(std::make_unique<ScriptedRecognizer>(std::move(runs), seen))));
  engine.ner_mode = 1;
  engine.ner_threshold = 0.1f;
  return engine;
}

TEST(EngineTest, NewEngineHasTheDefaults) {
  const Engine engine = engine_new();
  EXPECT_THAT(engine.disabled_kinds, ElementsAre(Kind::Region));
  EXPECT_EQ(engine.ner, nullptr);
  EXPECT_EQ(engine.ner_mode, 0u);
  EXPECT_FALSE(engine.ner_threshold.has_value());
  EXPECT_FALSE(engine.whitelist_matcher.has_value());
  EXPECT_TRUE(engine.org_rules);
  EXPECT_TRUE(engine.org_list);
}

TEST(EngineTest, WithoutModelFindsRulesRulesOfTheUserAndWordsResolved) {
  Engine engine = engine_new();
  dictionary_add(engine.dictionary, "蓝海计划", Kind::Project);
  ASSERT_TRUE(set_custom_rules(engine, {{"门牌(\\d+)号", Kind::Custom}}).empty());
  const std::string text = "电话13812345678，蓝海计划，门牌12号";
  const std::vector<Span> spans = detect(engine, text);
  EXPECT_THAT(spans, ElementsAre(span(2, 13, Kind::Phone, Source::Rule),
                                 span(14, 18, Kind::Project, Source::User),
                                 span(21, 23, Kind::Custom, Source::User)));
}

TEST(EngineTest, CustomRuleTakesGroupOneWhenItTookPart) {
  struct Case {
    std::string pattern;
    Span expected;
  };
  const Case cases[] = {
      {"门牌(\\d+)号", span(2, 4, Kind::Custom, Source::User)},
      {"\\d+号", span(2, 5, Kind::Custom, Source::User)},
      {"门牌(x)?\\d+号", span(0, 5, Kind::Custom, Source::User)},
  };
  for (const Case& c : cases) {
    Engine engine = engine_new();
    ASSERT_TRUE(set_custom_rules(engine, {{c.pattern, Kind::Custom}}).empty()) << c.pattern;
    EXPECT_THAT(detect(engine, "门牌12号"), ElementsAre(c.expected)) << c.pattern;
  }
}

TEST(EngineTest, SwitchedOffKindsDropRuleFindingsButNotUserWords) {
  Engine engine = engine_new();
  engine.disabled_kinds = {Kind::Phone};
  dictionary_add(engine.dictionary, "13912345678", Kind::Phone);
  const std::vector<Span> spans = detect(engine, "13812345678 与 13912345678");
  EXPECT_THAT(spans, ElementsAre(span(14, 25, Kind::Phone, Source::User)));
}

TEST(EngineTest, WhitelistDropsFindingsInsideItsWordsOnly) {
  struct Case {
    std::string whitelist;
    bool card_kept;
  };
  const Case cases[] = {
      {"测试卡4111111111111111", false},  // holds the card number
      {"测试卡41111", true},              // only overlaps it
      {"4111111111111111结束", false},
      {"无关的词\n\n", true},
  };
  const std::string text = "测试卡4111111111111111结束";
  for (const Case& c : cases) {
    Engine engine = engine_new();
    dictionary_add(engine.dictionary, "测试卡", Kind::Custom);
    rebuild_whitelist(engine, c.whitelist);
    const std::vector<Span> spans = detect(engine, text);
    EXPECT_THAT(spans, Contains(span(0, 3, Kind::Custom, Source::User))) << c.whitelist;
    if (c.card_kept) {
      EXPECT_THAT(spans, Contains(span(3, 19, Kind::BankCard, Source::Rule))) << c.whitelist;
    } else {
      EXPECT_THAT(spans, Not(Contains(span(3, 19, Kind::BankCard, Source::Rule)))) << c.whitelist;
    }
  }
}

TEST(EngineTest, HardWrappedParagraphsAreJoinedForASecondPass) {
  // Paragraphs separated by blank lines, each ending in a Chinese character; a word-list entry is
  // broken over the first paragraph break. From eight paragraphs on, and only when joining is
  // allowed, the blank lines collapse and the entry is found across them.
  struct Case {
    int paragraphs;
    bool join;
    bool found;
  };
  const Case cases[] = {{9, true, true}, {9, false, false}, {7, true, false}};
  const std::uint64_t word_start = 3;            // 张
  const std::uint64_t word_end = 3 + 2 + 2 + 1;  // 张三, two line feeds, 丰
  for (const Case& c : cases) {
    std::string text = "会议由张三\n\n丰主持";
    for (int i = 2; i < c.paragraphs; ++i) text += "\n\n第" + std::to_string(i) + "项议程讨论完毕";
    Engine engine = engine_new();
    dictionary_add(engine.dictionary, "张三丰", Kind::Person);
    const std::vector<Span> spans = detect(engine, text, c.join);
    if (c.found) {
      EXPECT_THAT(spans, ElementsAre(span(word_start, word_end, Kind::Person, Source::User)))
          << c.paragraphs << " " << c.join;
    } else {
      EXPECT_TRUE(spans.empty()) << c.paragraphs << " " << c.join;
    }
  }
}

TEST(EngineTest, EmptyTextAndTextWithoutItemsGiveNothing) {
  Engine engine = engine_new();
  EXPECT_TRUE(detect(engine, "").empty());
  EXPECT_TRUE(detect(engine, "本合同自双方签字之日起生效。").empty());
}

TEST(EngineTest, KeepUnconfirmedKeepsOnlyCandidatesThatShareNoCharacter) {
  const std::vector<Span> confirmed = {span(5, 10, Kind::Person, Source::Rule),
                                       span(20, 22, Kind::Phone, Source::Rule)};
  const std::vector<Span> candidates = {
      span(0, 5, Kind::Person, Source::Ner),     // touches the first: kept
      span(9, 12, Kind::Org, Source::Ner),       // shares one character: dropped
      span(10, 20, Kind::Address, Source::Ner),  // between both, touching: kept
      span(21, 30, Kind::Person, Source::Ner),   // overlaps the second: dropped
      span(30, 31, Kind::Person, Source::Ner),
  };
  EXPECT_THAT(keep_unconfirmed(candidates, confirmed),
              ElementsAre(span(0, 5, Kind::Person, Source::Unsure),
                          span(10, 20, Kind::Address, Source::Unsure),
                          span(30, 31, Kind::Person, Source::Unsure)));
}

TEST(EngineTest, FailingModelRunGivesTheErrorAndNoSpans) {
  Engine engine = engine_with_model({{.found = {}, .unsure = {}, .fail = true}});
  Result<std::vector<Span>> spans = detect_spans(engine, "电话13812345678", true);
  ASSERT_FALSE(spans.has_value());
  EXPECT_EQ(spans.error().kind, ErrorKind::Model);
}

TEST(EngineTest, UncertainFindingsThatOverlapNothingJoinInStartOrder) {
  // 电话13812345678 阿明说，阿花来了: the phone at 2..13, 阿明 at 14..16, 阿花 at 18..20; the
  // rules find neither name.
  const std::string text = "电话13812345678 阿明说，阿花来了";
  ScriptedRecognizer::Seen seen;
  Engine engine = engine_with_model(
      {{.found = {span(14, 16, Kind::Person, Source::Ner)},
        .unsure = {span(14, 15, Kind::Person, Source::Ner), span(2, 13, Kind::Org, Source::Ner),
                   span(18, 20, Kind::Person, Source::Ner)},
        .fail = false}},
      &seen);
  const std::vector<Span> spans = detect(engine, text);
  // The engine's mode and threshold travel with the call.
  EXPECT_THAT(seen.modes, ElementsAre(1u));
  EXPECT_THAT(seen.thresholds, ElementsAre(0.1f));
  EXPECT_THAT(spans, ElementsAre(span(2, 13, Kind::Phone, Source::Rule),
                                 span(14, 16, Kind::Person, Source::Ner),
                                 span(18, 20, Kind::Person, Source::Unsure)));
}

TEST(EngineTest, UncertainFindingsOfSwitchedOffKindsAreDropped) {
  Engine engine = engine_with_model(
      {{.found = {}, .unsure = {span(0, 2, Kind::Person, Source::Ner)}, .fail = false}});
  engine.disabled_kinds = {Kind::Person};
  EXPECT_TRUE(detect(engine, "李四来了").empty());
}

TEST(EngineTest, ModelRunsAgainOnlyAroundPlacesTheReflowChanged) {
  // A spaced-out line is closed up for the second pass; the model sees the whole text once, then
  // one window of the closed-up copy, and a finding there maps back over the spaces.
  const std::string text = "会 议 由 王 小 明 主 持";
  ScriptedRecognizer::Seen seen;
  Engine engine = engine_with_model(
      {{}, {.found = {span(3, 6, Kind::Person, Source::Ner)}, .unsure = {}, .fail = false}}, &seen);
  const std::vector<Span> spans = detect(engine, text, false);
  ASSERT_EQ(seen.texts.size(), 2u);
  EXPECT_EQ(seen.texts[0], text);
  EXPECT_EQ(seen.texts[1], "会议由王小明主持");
  EXPECT_THAT(spans, ElementsAre(span(6, 11, Kind::Person, Source::Ner)));
}

}  // namespace
}  // namespace kovra
