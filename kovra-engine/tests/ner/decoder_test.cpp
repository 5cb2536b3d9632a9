/*
 * Tests the steps that turn a model's per-token label scores into entity spans: finding the O
 * column, choosing labels, relabelling unsure tokens, mapping type names to kinds and joining
 * labels into spans. The first tests give each step hand-made input, and the later ones run
 * decode_window over logits framed by a [CLS] and a [SEP] row and check both of its output lists.
 * Spans are compared as character ranges over artificial tokens set ten characters apart, so a
 * wrong join or a shifted row shows in the numbers.
 */
#include "ner/decoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kovra {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Token t covers characters [10t, 10t + 3), so that decoded ranges show which tokens they span.
std::vector<WordToken> tokens(std::size_t count) {
  std::vector<WordToken> out;
  // Two tokens cover [0, 3) and [10, 13), so an entity joining both reads as [0, 13), while two
  // separate entities keep the gap between them.
  for (std::size_t t = 0; t < count; ++t) out.push_back({0, 10 * t, 10 * t + 3});
  return out;
}

Span ner(std::uint64_t start, std::uint64_t end, Kind kind) {
  return Span{start, end, kind, Source::Ner};
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += p + " ";
  return out;
}

// The match is case-sensitive, so "o" is passed over and the "O" at index 2 is found. With no
// exact "O", or no labels at all, the answer is 0, which looks the same as O being the first
// label.
TEST(DecoderTest, OIndexIsTheFirstExactO) {
  struct Case {
    std::vector<std::string> labels;
    std::size_t expected;
  };
  const Case cases[] = {
      {{"B-PERSON", "O", "O"}, 1},
      {{"o", "B-ORG", "O"}, 2},
      {{"B-ORG", "I-ORG"}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(o_index_of(c.labels), c.expected) << joined(c.labels);
}

// The score is one minus the softmax probability of O. For the row {0, ln 9} with O at 0, the
// exponentials are 1 and 9, so O has 1/10 and the score is 0.9.
TEST(DecoderTest, TokenLabelsUseTotalOrderLastMaximumAndSoftmaxOfO) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::vector<float> row;
    std::size_t o_index;
    std::size_t best;
    std::size_t best_non_o;
    // Left empty where a case is only about which label is chosen; the score is then not checked.
    std::optional<float> score;
  };
  // In {5, 1, 5} with O at 2, the tie goes to O itself and the best other label is 0. An ordinary
  // comparison would call +0 and -0 equal and let the later column win; the total order picks
  // column 0. With O as the only column there is no other label to choose, and best_non_o reads 0.
  const Case cases[] = {
      {"last of equal maxima wins", {1, 5, 5}, 0, 2, 2, std::nullopt},
      {"best is O", {5, 1, 2}, 0, 0, 2, std::nullopt},
      {"O elsewhere", {5, 1, 5}, 2, 2, 0, std::nullopt},
      {"+0 above -0", {0.0f, -0.0f}, 1, 0, 0, std::nullopt},
      {"NaN above infinity", {kInf, kNaN, 1}, 2, 1, 1, std::nullopt},
      {"O probability 0.1", {0.0f, std::log(9.0f)}, 0, 1, 1, 0.9f},
      {"O probability 0.85", {std::log(0.05f), std::log(0.85f), std::log(0.10f)}, 1, 1, 2, 0.15f},
      {"single O column", {3}, 0, 0, 0, 0.0f},
  };
  for (const Case& c : cases) {
    const std::vector<TokenScore> scores = decode_token_labels(c.row, c.row.size(), c.o_index);
    // Stops the test before scores[0] is read from an empty result.
    ASSERT_EQ(scores.size(), 1u) << c.name;
    EXPECT_EQ(scores[0].best, c.best) << c.name;
    EXPECT_EQ(scores[0].best_non_o, c.best_non_o) << c.name;
    if (c.score) {
      EXPECT_NEAR(scores[0].score, *c.score, 1e-5) << c.name;
    }
  }
}

TEST(DecoderTest, TokenLabelsReadOneScorePerRow) {
  // Nine values at width 3 make three rows. In the last, each label has probability 1/3, so the
  // score is 2/3 and the tie goes to column 2.
  const std::vector<float> rows = {0, 1, 2, /**/ 2, 1, 0, /**/ 1, 1, 1};
  const std::vector<TokenScore> scores = decode_token_labels(rows, 3, 0);
  ASSERT_EQ(scores.size(), 3u);
  EXPECT_EQ(scores[0].best, 2u);
  EXPECT_EQ(scores[1].best, 0u);
  EXPECT_EQ(scores[1].best_non_o, 1u);
  EXPECT_EQ(scores[2].best, 2u);
  EXPECT_NEAR(scores[2].score, 2.0f / 3.0f, 1e-6);
}

TEST(DecoderTest, RecallTakesBestNonOWhereOIsUnsure) {
  // Each entry is the best label, the best label other than O, and the score that is compared with
  // the threshold.
  const std::vector<TokenScore> scores = {
      {0, 2, 0.15f},  // O, unsure enough: takes 2
      {0, 1, 0.05f},  // O, confident: stays
      {1, 2, 0.90f},  // not O: stays
      {0, 3, 0.10f},  // exactly at the threshold: takes 3
  };
  EXPECT_THAT(recall_labels(scores, 0, 0.1f), ElementsAre(2u, 0u, 1u, 3u));
}

// Names are matched whole and by exact case, so "person" and "PER" have no kind although "PERSON"
// has one. Several names share a kind, which is why the BIOES test below can expect two
// neighbouring spans of the same kind.
TEST(DecoderTest, EntityTypesMapToKindsExactly) {
  struct Case {
    const char* type;
    std::optional<Kind> kind;
  };
  const Case cases[] = {
      {"PERSON", Kind::Person},    {"name", Kind::Person}, {"LOC", Kind::Address},
      {"GPE", Kind::Address},      {"FAC", Kind::Address}, {"address", Kind::Address},
      {"ORG", Kind::Org},          {"company", Kind::Org}, {"government", Kind::Org},
      {"organization", Kind::Org}, {"PER", std::nullopt},  {"person", std::nullopt},
      {"Org", std::nullopt},       {"", std::nullopt},     {"PERSON-X", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(entity_kind(c.type), c.kind) << c.type;
}

TEST(DecoderTest, BioesDecodesEntitiesOverTokenRanges) {
  const std::vector<std::string> labels = {
      "O",     "B-PERSON", "I-PERSON", "E-PERSON", "S-PERSON",  "B-LOC",  "I-ORG",      "S-ORG",
      "B-PER", "I-PER",    "BX-ORG",   "E-ORG",    "B-company", "I-name", "B-PERSON-X", "-ORG"};
  const auto index_of = [&](const std::string& name) -> std::size_t {
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (labels[i] == name) return i;
    }
    return 99;  // outside the label list: reads as O
  };
  struct Case {
    std::vector<std::string> sequence;
    std::vector<Span> expected;
  };
  const Case cases[] = {
      {{"B-PER", "I-PER"}, {}},
      {{"B-PERSON", "I-PERSON"}, {ner(0, 13, Kind::Person)}},
      {{"O", "B-PERSON", "I-PERSON", "E-PERSON", "O"}, {ner(10, 33, Kind::Person)}},
      {{"B-LOC", "I-ORG"}, {ner(0, 3, Kind::Address), ner(10, 13, Kind::Org)}},
      {{"S-ORG", "I-ORG"}, {ner(0, 3, Kind::Org), ner(10, 13, Kind::Org)}},
      {{"S-PERSON", "S-PERSON"}, {ner(0, 3, Kind::Person), ner(10, 13, Kind::Person)}},
      {{"B-PERSON", "O", "I-PERSON"}, {ner(0, 3, Kind::Person), ner(20, 23, Kind::Person)}},
      {{"B-PERSON", "BX-ORG", "I-PERSON"}, {ner(0, 3, Kind::Person), ner(20, 23, Kind::Person)}},
      {{"B-PERSON", "-ORG", "I-PERSON"}, {ner(0, 3, Kind::Person), ner(20, 23, Kind::Person)}},
      {{"B-PERSON", "unknown", "I-PERSON"}, {ner(0, 3, Kind::Person), ner(20, 23, Kind::Person)}},
      {{"B-PERSON", "E-PERSON", "I-PERSON"}, {ner(0, 13, Kind::Person), ner(20, 23, Kind::Person)}},
      {{"I-ORG", "I-ORG", "E-ORG"}, {ner(0, 23, Kind::Org)}},
      {{"B-PERSON", "I-name"}, {ner(0, 3, Kind::Person), ner(10, 13, Kind::Person)}},
      {{"B-company", "E-ORG"}, {ner(0, 3, Kind::Org), ner(10, 13, Kind::Org)}},
      {{"B-PERSON-X", "I-PERSON"}, {ner(10, 13, Kind::Person)}},
      {{"B-PERSON", "B-PERSON"}, {ner(0, 3, Kind::Person), ner(10, 13, Kind::Person)}},
  };
  for (const Case& c : cases) {
    std::vector<std::size_t> indices;
    for (const std::string& name : c.sequence) indices.push_back(index_of(name));
    std::vector<Span> out = {ner(100, 101, Kind::Org)};  // decoding only appends
    decode_bioes(tokens(c.sequence.size()), indices, labels, out);
    std::vector<Span> expected = {ner(100, 101, Kind::Org)};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_THAT(out, ElementsAreArray(expected)) << joined(c.sequence);
  }
}

// Logits of one window: a [CLS] row, one row per given token row, a [SEP] row.
std::vector<float> window_logits(const std::vector<std::vector<float>>& token_rows) {
  // The width comes from the first token row, so at least one row must be given. The frame rows
  // are all zeros; one read by mistake as a token would tie and take the last label, which adds a
  // wrong span in the tests that use this helper.
  const std::size_t width = token_rows.front().size();
  std::vector<float> out(width, 0.0f);
  for (const auto& row : token_rows) out.insert(out.end(), row.begin(), row.end());
  out.insert(out.end(), width, 0.0f);
  return out;
}

TEST(DecoderTest, WindowDecodesPlainAndRecallLabellings) {
  const std::vector<std::string> labels = {"O", "B-PERSON", "I-PERSON"};
  // Two tokens whose best label is O with probability 0.85; their best other labels spell a person.
  const std::vector<float> unsure_person = window_logits({
      {std::log(0.85f), std::log(0.10f), std::log(0.05f)},
      {std::log(0.85f), std::log(0.05f), std::log(0.10f)},
  });
  // A confident person on the first token, a confident O on the second.
  const std::vector<float> confident = window_logits({{0, 5, 0}, {5, 0, 0}});
  struct Case {
    const char* name;
    // The cases refer to the two vectors above instead of copying them, so those must outlive the
    // table.
    const std::vector<float>& logits;
    std::uint32_t mode;
    float threshold;
    std::vector<Span> found;
    std::vector<Span> unsure;
  };
  // An O probability of 0.85 gives a score of 0.15. At threshold 0.1 both tokens switch, to
  // B-PERSON and I-PERSON, which join into [0, 13); at 0.2 they stay O. In the confident window
  // the second token scores about 0.013, so nothing switches and the second list stays empty.
  const Case cases[] = {
      {"recall finds the unsure person", unsure_person, 1, 0.1f, {}, {ner(0, 13, Kind::Person)}},
      {"threshold above the doubt", unsure_person, 1, 0.2f, {}, {}},
      {"plain mode", unsure_person, 0, 0.1f, {}, {}},
      {"mode 2 is plain", unsure_person, 2, 0.1f, {}, {}},
      {"labels unchanged add nothing", confident, 1, 0.1f, {ner(0, 3, Kind::Person)}, {}},
  };
  for (const Case& c : cases) {
    std::vector<Span> found;
    std::vector<Span> unsure;
    const Result<void> decoded =
        decode_window(tokens(2), c.logits, 3, {labels, c.mode, c.threshold}, found, unsure);
    ASSERT_TRUE(decoded.has_value()) << c.name;
    EXPECT_THAT(found, ElementsAreArray(c.found)) << c.name;
    EXPECT_THAT(unsure, ElementsAreArray(c.unsure)) << c.name;
  }
}

// With no "O" in the list, column 0 stands in for it. X wins with 0.85 and yields no entity, but
// its score of 0.15 passes the threshold, so the recall labelling takes S-ORG.
TEST(DecoderTest, WithoutOLabelIndexZeroPlaysO) {
  const std::vector<std::string> labels = {"X", "S-ORG"};
  const std::vector<float> logits = window_logits({{std::log(0.85f), std::log(0.15f)}});
  std::vector<Span> found;
  std::vector<Span> unsure;
  ASSERT_TRUE(decode_window(tokens(1), logits, 2, {labels, 1, 0.1f}, found, unsure));
  EXPECT_THAT(found, IsEmpty());
  EXPECT_THAT(unsure, ElementsAre(ner(0, 3, Kind::Org)));
}

TEST(DecoderTest, MalformedWindowOutputFailsAndAppendsNothing) {
  const std::vector<std::string> with_o = {"S-ORG", "O"};
  struct Case {
    const char* name;
    std::vector<std::string> labels;
    std::size_t label_count;
    std::size_t values;  // logits available for two tokens
    bool ok;
  };
  // The output must hold the [CLS] row and one row per token: with two labels and two tokens that
  // is (1 + 2) * 2 = 6 values, so 5 fails and 6 passes. With a label count of 1, the O at index 1
  // lies outside the row.
  const Case cases[] = {
      {"no labels", with_o, 0, 6, false},
      {"O column missing from the output", with_o, 1, 6, false},
      {"short of the last token row", with_o, 2, 5, false},
      {"[SEP] row may be missing", with_o, 2, 6, true},
      {"full output", with_o, 2, 8, true},
  };
  for (const Case& c : cases) {
    const std::vector<float> logits(c.values, 1.0f);
    std::vector<Span> found;
    std::vector<Span> unsure;
    const Result<void> decoded =
        decode_window(tokens(2), logits, c.label_count, {c.labels, 1, 0.0f}, found, unsure);
    EXPECT_EQ(decoded.has_value(), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_EQ(decoded.error().kind, ErrorKind::Model) << c.name;
      EXPECT_THAT(found, IsEmpty()) << c.name;
      EXPECT_THAT(unsure, IsEmpty()) << c.name;
    }
  }
}

}  // namespace
}  // namespace kovra
