/*
 * Walks the text once from left to right, giving each token the vocabulary id and character range
 * that the decoder later needs. Single characters go through lower_case_utf8 and id_of, while runs
 * of ASCII letters and digits go to split_word, which tries the longest piece first. Both paths
 * fall back to the unknown id, so a missing entry never fails the call.
 */
#include "ner/tokenizer.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <ostream>

#include "kovra/text.h"

namespace kovra {
namespace {

// The full lower-case form of one character as UTF-8 (a few characters lower-case to more than
// one, such as U+0130). Characters without a lower-case mapping come back unchanged.
std::string lower_case_utf8(char32_t c) {
  std::string out;
  const auto code = static_cast<UChar32>(c);
  if (!u_hasBinaryProperty(code, UCHAR_CHANGES_WHEN_LOWERCASED)) {
    append_utf8(out, c);
    return out;
  }
  UChar source[2];
  int32_t source_length = 0;
  UBool error = false;
  U16_APPEND(source, source_length, 2, code, error);
  UChar lowered[8];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = u_strToLower(lowered, 8, source, source_length, "", &status);
  // If the conversion fails or does not fit the buffer, the character is kept as it was.
  if (error || U_FAILURE(status) || length > 8) {
    append_utf8(out, c);
    return out;
  }
  // U16_NEXT advances k itself, by two units for a surrogate pair. U+0130 yields "i" and U+0307,
  // which together form one lookup key.
  for (int32_t k = 0; k < length;) {
    UChar32 lower;
    U16_NEXT(lowered, k, length, lower);
    append_utf8(out, static_cast<char32_t>(lower));
  }
  return out;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const WordToken& token) {
  return out << "{" << token.id << " [" << token.start << "," << token.end << ")}";
}

std::size_t longest_vocab_entry(const WordPieceVocab& vocab) {
  std::size_t longest = 0;
  for (const auto& [entry, id] : vocab) longest = std::max(longest, entry.size());
  return longest;
}

WordPieceTokenizer::WordPieceTokenizer(const WordPieceVocab& vocab, std::uint64_t unk_id)
    : WordPieceTokenizer(vocab, unk_id, longest_vocab_entry(vocab)) {}

// `longest_entry` must not be below the true maximum, or longer entries would never be tried.
WordPieceTokenizer::WordPieceTokenizer(const WordPieceVocab& vocab, std::uint64_t unk_id,
                                       std::size_t longest_entry)
    : vocab_(vocab), unk_id_(static_cast<std::int64_t>(unk_id)), longest_entry_(longest_entry) {}

bool WordPieceTokenizer::find(const std::string& key, std::int64_t& id) const {
  const auto it = vocab_.find(key);
  if (it == vocab_.end()) return false;
  id = static_cast<std::int64_t>(it->second);
  return true;
}

std::int64_t WordPieceTokenizer::id_of(const std::string& key) const {
  std::int64_t id = unk_id_;
  // A miss leaves `id` untouched, so the unknown id set above stands.
  find(key, id);
  return id;
}

std::vector<WordToken> WordPieceTokenizer::tokenize(const TextIndex& text) const {
  std::vector<WordToken> out;
  const std::uint64_t n = text.size();
  std::uint64_t i = 0;
  while (i < n) {
    const char32_t c = text.chars[i];
    if (is_white_space(c)) {
      ++i;
    } else if (!is_ascii_alnum(c)) {
      // The range is one source character, even where its lower-case form has several.
      out.push_back(WordToken{id_of(lower_case_utf8(c)), i, i + 1});
      ++i;
    } else {
      std::uint64_t j = i;
      while (j < n && is_ascii_alnum(text.chars[j])) ++j;
      split_word(text, i, j, out);
      // j is at least i + 1 here, because the character at i is itself alphanumeric, so the loop
      // always advances.
      i = j;
    }
  }
  return out;
}

void WordPieceTokenizer::split_word(const TextIndex& text, std::uint64_t i, std::uint64_t j,
                                    std::vector<WordToken>& out) const {
  std::string word;
  word.reserve(j - i);
  for (std::uint64_t k = i; k < j; ++k) {
    char32_t c = text.chars[k];
    if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
    word.push_back(static_cast<char>(c));
  }
  // Pieces are ASCII, one byte per character, so a piece longer than the longest entry (in bytes)
  // cannot be an entry, with or without its "##".
  const std::size_t len = word.size();
  std::size_t g = 0;
  std::string key;
  while (g < len) {
    bool found = false;
    const std::size_t top = std::min(len, g + longest_entry_);
    // With entries "play" and "##ing" (longest 5), "playing" at position 10 tries "playi", then
    // matches "play" as [10,14), then "##ing" as [14,17).
    for (std::size_t k = top; k > g; --k) {
      key.assign(g == 0 ? "" : "##");
      key.append(word, g, k - g);
      std::int64_t id = 0;
      if (find(key, id)) {
        out.push_back(WordToken{id, i + g, i + k});
        g = k;
        found = true;
        break;
      }
    }
    if (!found) {
      // Pieces already appended stay, and one unknown token covers the rest of the word: "playqq"
      // at 10 gives "play" and an unknown [14,16). An empty vocabulary makes `top` equal g, so the
      // whole word ends up here.
      out.push_back(WordToken{unk_id_, i + g, j});
      return;
    }
  }
}

}  // namespace kovra
