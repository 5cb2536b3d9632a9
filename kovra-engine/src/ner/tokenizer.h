// The word-piece tokenizer that turns a text into the tokens the named-entity model reads. Every
// character that is not white space and not an ASCII letter or digit is a token of its own (looked
// up in its lower-case form); a run of ASCII letters and digits is one word, lower-cased and split
// greedily into the longest vocabulary pieces, later pieces looked up with a "##" in front. Each
// token keeps the character range of the text it covers, so that decoded entities map straight
// back to character positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

#include "kovra/text.h"

namespace kovra {

// One token of the text: its vocabulary id and the characters [start, end) it covers.
struct WordToken {
  std::int64_t id = 0;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  friend bool operator==(const WordToken&, const WordToken&) = default;
};

// Writes a token as "{id [start,end)}", for logs and test messages.
std::ostream& operator<<(std::ostream& out, const WordToken& token);

// The model's vocabulary: token text to id.
using WordPieceVocab = std::unordered_map<std::string, std::uint64_t>;

// Bytes of the longest entry of the vocabulary.
std::size_t longest_vocab_entry(const WordPieceVocab& vocab);

// Tokenizes texts against one vocabulary. Borrows the vocabulary, which must outlive it; holds no
// other state after construction, so one tokenizer may be used from several threads.
class WordPieceTokenizer {
 public:
  // Scans the vocabulary once for its longest entry: no word piece longer than that can be found,
  // so the greedy search never tries one (same tokens, no quadratic search over long words).
  WordPieceTokenizer(const WordPieceVocab& vocab, std::uint64_t unk_id);
  // The same with the longest entry already known (`longest_vocab_entry` of the vocabulary), so
  // that a tokenizer made for every run does not scan the vocabulary again.
  WordPieceTokenizer(const WordPieceVocab& vocab, std::uint64_t unk_id, std::size_t longest_entry);

  // The tokens of the text, left to right. White space yields no token; characters missing from
  // the vocabulary, and the rest of a word whose next piece is missing, become `unk_id` tokens.
  std::vector<WordToken> tokenize(const TextIndex& text) const;

 private:
  // Appends the word pieces of the ASCII word chars[i, j).
  void split_word(const TextIndex& text, std::uint64_t i, std::uint64_t j,
                  std::vector<WordToken>& out) const;
  // The id of `key`, or `unk_id_`.
  std::int64_t id_of(const std::string& key) const;
  // Whether `key` is an entry; sets `id` when it is.
  bool find(const std::string& key, std::int64_t& id) const;

  const WordPieceVocab& vocab_;
  std::int64_t unk_id_;
  std::size_t longest_entry_ = 0;  // bytes of the longest vocabulary entry
};

}  // namespace kovra
