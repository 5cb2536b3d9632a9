// A multi-pattern string matcher: finds the non-overlapping leftmost-longest occurrences of a
// set of literal words in UTF-8 text. Among equal patterns the first added wins. Optionally ASCII
// letters compare without regard to case (other characters always exactly).
//
// Built once from its words, then immutable: safe to share between threads.
#pragma once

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
  };

  // Builds the matcher over `words`; empty words never match.
  static Matcher build(const std::vector<std::string>& words, Options options);
  static Matcher build(const std::vector<std::string>& words) { return build(words, Options{}); }

  // All non-overlapping occurrences, left to right: at each position the longest word that
  // starts there wins, and the search resumes at its end.
  std::vector<Hit> find_all(std::string_view text) const;

  std::size_t pattern_count() const { return pattern_count_; }

 private:
  struct Node {
    std::uint32_t first_edge = 0;  // index into edges_ of the node's first outgoing edge
    std::uint32_t edge_count = 0;
    std::int64_t pattern = -1;  // word that ends here, -1 when none
  };
  struct Edge {
    unsigned char byte;
    std::uint32_t target;
  };
  std::vector<Node> nodes_;
  std::vector<Edge> edges_;  // sorted by byte within each node
  std::size_t pattern_count_ = 0;
  bool fold_ = false;
};

}  // namespace kovra
