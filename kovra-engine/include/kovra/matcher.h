// kovra/matcher.h: a multi-pattern string matcher. It finds the non-overlapping leftmost-longest
// occurrences of a set of literal words in UTF-8 text; among equal words the first added wins.
// Optionally ASCII letters compare without regard to case (other bytes always exactly). The
// engine's word list and whitelist search with it.
//
//   const Matcher matcher = Matcher::build({"张三", "张三丰"});
//   for (const Matcher::Hit& hit : matcher.find_all("张三丰来了")) {
//     // hit.pattern == 1, bytes [hit.start, hit.end) == "张三丰"
//   }
//
// The words are compiled, reversed, into an Aho-Corasick automaton over bytes. A search reads the
// text backwards in blocks, which gives for every position the longest word that starts there,
// then walks forwards taking those words greedily; the time is linear in the text (plus the
// longest word's length per block) and the memory bounded by the block size. Valid UTF-8 words
// in valid UTF-8 text always match on character boundaries (only ASCII bytes fold, and those never
// occur inside a multi-byte character); a word that is not valid UTF-8 never matches.
//
// Built once from its words, then immutable: safe to share between threads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovra {

class Matcher {
 public:
  struct Options {
    bool ascii_case_insensitive = false;
  };
  // One occurrence: the index of the word (in the order given to `build`) and its byte range.
  struct Hit {
    std::size_t pattern = 0;
    std::size_t start = 0;
    std::size_t end = 0;
    friend bool operator==(const Hit&, const Hit&) = default;
  };

  // Builds the matcher over `words`; empty words (and words that are not valid UTF-8) never
  // match, but keep their index.
  static Matcher build(const std::vector<std::string>& words, Options options);
  static Matcher build(const std::vector<std::string>& words) { return build(words, Options{}); }

  // All non-overlapping occurrences, left to right: the occurrence that starts earliest wins,
  // then the longest word starting there, then among equal words the one added first; the
  // search resumes at its end.
  std::vector<Hit> find_all(std::string_view text) const;

  // Number of words given to `build`, matching or not.
  std::size_t pattern_count() const { return pattern_count_; }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  struct Node {
    std::uint32_t first_edge = 0;  // index into edges_ of the node's first outgoing edge
    std::uint32_t edge_count = 0;
    std::uint32_t depth = 0;        // length in bytes of the (reversed) prefix of this node
    std::uint32_t fail = 0;         // node of the longest proper suffix that is in the trie
    std::uint32_t output = kNone;   // deepest node on the fail chain (itself first) ending a word
    std::uint32_t pattern = kNone;  // first-added word that ends here, kNone when none
  };
  struct Edge {
    unsigned char byte;
    std::uint32_t target;
  };

  std::uint32_t child(std::uint32_t node, unsigned char byte) const;
  std::uint32_t step(std::uint32_t node, unsigned char byte) const;
  unsigned char fold(unsigned char byte) const {
    return fold_ && byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + 32) : byte;
  }

  std::vector<Node> nodes_;                     // nodes_[0] is the root
  std::vector<Edge> edges_;                     // sorted by byte within each node
  std::array<std::uint32_t, 256> root_next_{};  // dense transitions of the root
  std::size_t pattern_count_ = 0;
  std::size_t longest_ = 0;  // bytes of the longest word
  bool fold_ = false;
};

}  // namespace kovra
