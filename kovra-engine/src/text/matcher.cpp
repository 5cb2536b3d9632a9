#include "kovra/matcher.h"

#include <algorithm>
#include <deque>

#include "kovra/text.h"

namespace kovra {

Matcher Matcher::build(const std::vector<std::string>& words, Options options) {
  Matcher m;
  m.fold_ = options.ascii_case_insensitive;
  m.pattern_count_ = words.size();

  // The trie of the reversed words, with per-node edge lists while it grows.
  std::vector<std::vector<Edge>> out(1);
  m.nodes_.assign(1, Node{});
  for (std::size_t w = 0; w < words.size(); ++w) {
    const std::string& word = words[w];
    if (word.empty() || !utf8_valid(word)) continue;
    m.longest_ = std::max(m.longest_, word.size());
    std::uint32_t node = 0;
    for (auto ch = word.rbegin(); ch != word.rend(); ++ch) {
      const unsigned char b = m.fold(static_cast<unsigned char>(*ch));
      auto it = std::find_if(out[node].begin(), out[node].end(),
                             [b](const Edge& e) { return e.byte == b; });
      if (it != out[node].end()) {
        node = it->target;
        continue;
      }
      const auto next = static_cast<std::uint32_t>(m.nodes_.size());
      Node n;
      n.depth = m.nodes_[node].depth + 1;
      m.nodes_.push_back(n);
      out.emplace_back();
      out[node].push_back(Edge{b, next});
      node = next;
    }
    // Equal words: the first added keeps the node.
    if (m.nodes_[node].pattern == kNone) m.nodes_[node].pattern = static_cast<std::uint32_t>(w);
  }

  // Flatten the edge lists, sorted by byte, into one array.
  for (std::size_t i = 0; i < out.size(); ++i) {
    std::sort(out[i].begin(), out[i].end(),
              [](const Edge& a, const Edge& b) { return a.byte < b.byte; });
    m.nodes_[i].first_edge = static_cast<std::uint32_t>(m.edges_.size());
    m.nodes_[i].edge_count = static_cast<std::uint32_t>(out[i].size());
    m.edges_.insert(m.edges_.end(), out[i].begin(), out[i].end());
  }
  m.root_next_.fill(0);
  for (const Edge& e : out[0]) m.root_next_[e.byte] = e.target;

  // Failure and output links, breadth first so every shallower node is done before it is used.
  std::deque<std::uint32_t> queue;
  for (const Edge& e : out[0]) {
    m.nodes_[e.target].fail = 0;
    queue.push_back(e.target);
  }
  while (!queue.empty()) {
    const std::uint32_t u = queue.front();
    queue.pop_front();
    Node& nu = m.nodes_[u];
    nu.output = nu.pattern != kNone ? u : m.nodes_[nu.fail].output;
    for (const Edge& e : out[u]) {
      m.nodes_[e.target].fail = m.step(nu.fail, e.byte);
      queue.push_back(e.target);
    }
  }
  return m;
}

std::uint32_t Matcher::child(std::uint32_t node, unsigned char byte) const {
  const Node& n = nodes_[node];
  const Edge* first = edges_.data() + n.first_edge;
  const Edge* last = first + n.edge_count;
  const Edge* it = std::lower_bound(first, last, byte,
                                    [](const Edge& e, unsigned char b) { return e.byte < b; });
  return it != last && it->byte == byte ? it->target : kNone;
}

std::uint32_t Matcher::step(std::uint32_t node, unsigned char byte) const {
  while (node != 0) {
    const std::uint32_t next = child(node, byte);
    if (next != kNone) return next;
    node = nodes_[node].fail;
  }
  return root_next_[byte];
}

std::vector<Matcher::Hit> Matcher::find_all(std::string_view text) const {
  std::vector<Hit> hits;
  if (longest_ == 0) return hits;
  // Positions decided per block; the backward scan of a block starts far enough beyond its end
  // to see every word that starts inside it.
  const std::size_t block = std::max<std::size_t>(std::size_t{1} << 16, 4 * longest_);
  std::vector<std::uint32_t> longest_at(std::min(block, text.size()));
  std::size_t pos = 0;  // next position the forward walk decides
  for (std::size_t begin = 0; begin < text.size(); begin += block) {
    const std::size_t end = std::min(text.size(), begin + block);
    if (pos >= end) continue;
    // Backwards: the state after reading text[p..] reversed is the longest reversed word prefix
    // that text[p..] starts with; its output is the longest word starting at p.
    std::uint32_t state = 0;
    for (std::size_t p = std::min(text.size(), end + longest_ - 1); p-- > pos;) {
      state = step(state, fold(static_cast<unsigned char>(text[p])));
      if (p < end) longest_at[p - begin] = nodes_[state].output;
    }
    // Forwards: the leftmost start wins with its longest word; go on after it.
    while (pos < end) {
      const std::uint32_t o = longest_at[pos - begin];
      if (o == kNone) {
        ++pos;
        continue;
      }
      hits.push_back(Hit{nodes_[o].pattern, pos, pos + nodes_[o].depth});
      pos += nodes_[o].depth;
    }
  }
  return hits;
}

}  // namespace kovra
