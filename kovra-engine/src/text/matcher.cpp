#include "text/matcher.h"

#include <algorithm>
#include <deque>

#include "text/utf8.h"

namespace kovra {

Matcher Matcher::build(const std::vector<std::string>& words, Options options) {
  Matcher m;
  m.fold_ = options.ascii_case_insensitive;
  m.pattern_count_ = words.size();

  // The trie, with per-node edge lists while it grows.
  std::vector<std::vector<Edge>> out(1);
  m.nodes_.assign(1, Node{});
  for (std::size_t w = 0; w < words.size(); ++w) {
    const std::string& word = words[w];
    if (word.empty() || !utf8_valid(word)) continue;
    std::uint32_t node = 0;
    for (char ch : word) {
      const unsigned char b = m.fold(static_cast<unsigned char>(ch));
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
  const Edge* it =
      std::lower_bound(first, last, byte, [](const Edge& e, unsigned char b) { return e.byte < b; });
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
  if (nodes_.size() <= 1) return hits;
  std::uint32_t state = 0;
  bool have = false;  // whether `best` holds the leftmost-longest occurrence seen so far
  Hit best;
  std::size_t i = 0;
  while (true) {
    if (i == text.size()) {
      // The bytes after the best occurrence were read only as its possible continuation: report
      // it and search them again on their own.
      if (!have) break;
      hits.push_back(best);
      have = false;
      state = 0;
      i = best.end;
      continue;
    }
    state = step(state, fold(static_cast<unsigned char>(text[i])));
    const std::size_t end = i + 1;
    // Every occurrence still to come starts at or after end - depth. Once that is past the best
    // occurrence's start, nothing can start earlier or run longer from there: report it and
    // search again from its end.
    if (have && end - nodes_[state].depth > best.start) {
      hits.push_back(best);
      have = false;
      state = 0;
      i = best.end;
      continue;
    }
    // The longest word ending here starts earliest; it replaces the best occurrence when it
    // starts no later (same start and later end means longer).
    const std::uint32_t o = nodes_[state].output;
    if (o != kNone) {
      const std::size_t start = end - nodes_[o].depth;
      if (!have || start <= best.start) {
        best = Hit{nodes_[o].pattern, start, end};
        have = true;
      }
    }
    ++i;
  }
  return hits;
}

}  // namespace kovra
