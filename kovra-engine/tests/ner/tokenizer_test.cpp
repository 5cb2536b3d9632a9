#include "ner/tokenizer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "kovra/text.h"

namespace kovra {

namespace {

constexpr std::uint64_t kUnk = 0;

const WordPieceVocab& small_vocab() {
  static const WordPieceVocab vocab = {
      {"[UNK]", kUnk}, {"中", 1},  {"国", 2},       {"hell", 3}, {"##o", 4}, {",", 5},
      {"a", 6},        {"ab", 7},  {"abc", 8},      {"##b", 9},  {"20", 10}, {"##24", 11},
      {"年", 12},      {"ａ", 13}, {"i\u0307", 14}, {"σ", 15},   {"x", 16},
  };
  return vocab;
}

std::vector<WordToken> tokenize(const WordPieceVocab& vocab, const std::string& text) {
  const TextIndex index = index_text(text);
  return WordPieceTokenizer(vocab, kUnk).tokenize(index);
}

TEST(TokenizerTest, SplitsCharactersAndWordPiecesWithTheirCharacterRanges) {
  struct Case {
    std::string text;
    std::vector<WordToken> expected;
  };
  const Case cases[] = {
      // White space of all sorts yields nothing.
      {" \n\t\u3000\u00A0 ", {}},
      // Each CJK character is its own token; one missing from the vocabulary is [UNK].
      {"中国人", {{1, 0, 1}, {2, 1, 2}, {kUnk, 2, 3}}},
      // A word is lower-cased; later pieces are looked up with ##.
      {"HELLO", {{3, 0, 4}, {4, 4, 5}}},
      // Words end at any character that is not an ASCII letter or digit.
      {"中hello,", {{1, 0, 1}, {3, 1, 5}, {4, 5, 6}, {5, 6, 7}}},
      // Greedy: the longest piece first.
      {"abcb", {{8, 0, 3}, {9, 3, 4}}},
      // When no piece is found, one [UNK] runs to the end of the word.
      {"hellxyz ab", {{3, 0, 4}, {kUnk, 4, 7}, {7, 8, 10}}},
      {"zz x", {{kUnk, 0, 2}, {16, 3, 4}}},
      {"2024年", {{10, 0, 2}, {11, 2, 4}, {12, 4, 5}}},
      // Characters outside ASCII are looked up in their full lower-case form.
      {"Ａ", {{13, 0, 1}}},
      {"\u0130", {{14, 0, 1}}},
      {"Σ", {{15, 0, 1}}},
      // Character positions count code points, not bytes.
      {"中 国 HELLO", {{1, 0, 1}, {2, 2, 3}, {3, 4, 8}, {4, 8, 9}}},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(tokenize(small_vocab(), c.text), ::testing::ElementsAreArray(c.expected))
        << "text: \"" << c.text << "\"";
  }
}

TEST(TokenizerTest, EmptyVocabularyGivesUnknownTokens) {
  const WordPieceVocab empty;
  EXPECT_THAT(tokenize(empty, "ab 中"),
              ::testing::ElementsAre(WordToken{kUnk, 0, 2}, WordToken{kUnk, 3, 4}));
}

TEST(TokenizerTest, LongWordIsSplitWithoutQuadraticSearch) {
  // Without a cap on the piece length every step of this word would try thousands of pieces.
  const WordPieceVocab vocab = {{"[UNK]", kUnk}, {"a", 1}, {"##a", 2}};
  const std::string word(20000, 'a');
  const auto started = std::chrono::steady_clock::now();
  const std::vector<WordToken> tokens = tokenize(vocab, word);
  const auto elapsed = std::chrono::steady_clock::now() - started;
  ASSERT_EQ(tokens.size(), word.size());
  EXPECT_EQ(tokens.front(), (WordToken{1, 0, 1}));
  EXPECT_EQ(tokens.back(), (WordToken{2, 19999, 20000}));
  EXPECT_LT(elapsed, std::chrono::seconds(2));
}

}  // namespace
}  // namespace kovra
