/*
 * Turns the logits of one window into entity spans. decode_window checks the sizes first, because
 * the helpers index rows and columns without checks of their own; it then drops row 0, scores the
 * remaining rows and joins the tokens' labels into spans. The recall pass reuses the same scores,
 * so the softmax runs once per token. Spans are appended to the caller's vectors, so results of
 * successive windows add up.
 */
#include "ner/decoder.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace kovra {
namespace {

constexpr std::string_view kNoLabels = "模型输出无效: 标签数为 0";
constexpr std::string_view kNoOLabelColumn = "模型输出无效: O 标签超出输出列数";
constexpr std::string_view kShortLogits = "模型输出无效: logits 数据少于所需的行";

// A key whose integer order is the IEEE 754 total order of the floats (-NaN < -inf < ... < -0 <
// +0 < ... < +inf < +NaN).
std::int32_t total_order_key(float x) {
  const auto bits = std::bit_cast<std::int32_t>(x);
  // Negative floats grow in integer order as they shrink in value, so their low 31 bits are
  // flipped: -1.0f (0xBF800000) becomes 0xC07FFFFF and -2.0f (0xC0000000) becomes 0xBFFFFFFF,
  // which is smaller.
  return bits ^ ((bits >> 31) & 0x7FFFFFFF);
}

// The index of the largest value among `row` except `skip` (none skipped when skip >= size); the
// last of equal largest values wins. Answers `fallback` when no index is left.
std::size_t arg_max(std::span<const float> row, std::size_t skip, std::size_t fallback) {
  std::size_t best = fallback;
  bool any = false;
  std::int32_t best_key = 0;
  for (std::size_t j = 0; j < row.size(); ++j) {
    if (j == skip) continue;
    const std::int32_t key = total_order_key(row[j]);
    // `any` admits the first candidate whatever its key, as negative logits have keys below the
    // initial 0. With >=, the row {2, 5, 5} gives index 2.
    if (!any || key >= best_key) {
      best = j;
      best_key = key;
      any = true;
    }
  }
  return best;
}

}  // namespace

std::size_t o_index_of(std::span<const std::string> labels) {
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (labels[i] == "O") return i;
  }
  return 0;
}

std::vector<TokenScore> decode_token_labels(std::span<const float> rows, std::size_t label_count,
                                            std::size_t o_index) {
  std::vector<TokenScore> scores;
  if (label_count == 0) return scores;
  // Integer division drops an incomplete last row: 10 values with 4 labels give 2 rows.
  const std::size_t n = rows.size() / label_count;
  scores.reserve(n);
  for (std::size_t r = 0; r < n; ++r) {
    const std::span<const float> row = rows.subspan(r * label_count, label_count);
    TokenScore score;
    score.best = arg_max(row, row.size(), 0);
    // With a single label nothing is left after the skip, so this falls back to the O index
    // itself.
    score.best_non_o = arg_max(row, o_index, o_index);
    // Softmax shifted by the largest logit, in single precision.
    const float top = row[score.best];
    float sum = 0.0f;
    for (const float x : row) sum += std::exp(x - top);
    // Subtracting the largest logit makes the largest term exp(0) = 1, so finite logits cannot
    // overflow the sum. Two labels with equal logits give 1 - 1/2 = 0.5.
    score.score = 1.0f - std::exp(row[o_index] - top) / sum;
    scores.push_back(score);
  }
  return scores;
}

std::vector<std::size_t> recall_labels(std::span<const TokenScore> scores, std::size_t o_index,
                                       float threshold) {
  std::vector<std::size_t> labels;
  labels.reserve(scores.size());
  for (const TokenScore& s : scores) {
    // An O token with O probability 0.6 scores 0.4, so a threshold of 0.3 switches it to its best
    // other label. A NaN score fails the comparison and keeps O.
    labels.push_back(s.best == o_index && s.score >= threshold ? s.best_non_o : s.best);
  }
  return labels;
}

std::optional<Kind> entity_kind(std::string_view type) {
  if (type == "PERSON" || type == "name") return Kind::Person;
  if (type == "LOC" || type == "GPE" || type == "FAC" || type == "address") return Kind::Address;
  if (type == "ORG" || type == "company" || type == "government" || type == "organization") {
    return Kind::Org;
  }
  return std::nullopt;
}

void push_ner_entity(const OpenEntity& entity, std::vector<Span>& out) {
  if (const std::optional<Kind> kind = entity_kind(entity.type)) {
    out.push_back(Span{entity.start, entity.end, *kind, Source::Ner});
  }
}

void decode_bioes(std::span<const WordToken> tokens, std::span<const std::size_t> label_indices,
                  std::span<const std::string> labels, std::vector<Span>& out) {
  std::optional<OpenEntity> open;
  const auto close = [&] {
    if (open) push_ner_entity(*open, out);
    open.reset();
  };
  const std::size_t n = std::min(tokens.size(), label_indices.size());
  for (std::size_t t = 0; t < n; ++t) {
    const WordToken& token = tokens[t];
    const std::size_t index = label_indices[t];
    const std::string_view label = index < labels.size() ? std::string_view(labels[index]) : "O";
    const std::size_t hyphen = label.find('-');
    // The prefix counts just when the hyphen is the second character: "B-ORG" gives 'B', while "O"
    // or "ORG" gives '\0' and ends the open entity.
    const char prefix = hyphen == 1 ? label[0] : '\0';
    if (prefix != 'B' && prefix != 'I' && prefix != 'E' && prefix != 'S') {
      close();
      continue;
    }
    const std::string_view type = label.substr(hyphen + 1);
    if (prefix == 'B' || prefix == 'S') {
      // Closing first keeps neighbours apart: B-PERSON followed by B-PERSON yields two spans.
      close();
      open = OpenEntity{token.start, token.end, type};
      if (prefix == 'S') close();
      continue;
    }
    if (open && open->type == type) {
      // Only the end moves, so text skipped between tokens falls inside the span: [0,4) and [5,8)
      // become [0,8).
      open->end = token.end;
    } else {
      close();
      open = OpenEntity{token.start, token.end, type};
    }
    if (prefix == 'E') close();
  }
  // An entity still open at the last token has no later label to close it.
  close();
}

Result<void> decode_window(std::span<const WordToken> tokens, std::span<const float> logits,
                           std::size_t label_count, const WindowDecoding& decoding,
                           std::vector<Span>& found, std::vector<Span>& unsure) {
  const std::size_t o_index = o_index_of(decoding.labels);
  if (label_count == 0) return fail(ErrorKind::Model, std::string(kNoLabels));
  if (o_index >= label_count) return fail(ErrorKind::Model, std::string(kNoOLabelColumn));
  // The extra row is [CLS]: 3 tokens with 5 labels need 20 values. Dividing avoids an overflowing
  // product, and relies on the zero check above.
  if (logits.size() / label_count < tokens.size() + 1) {
    return fail(ErrorKind::Model, std::string(kShortLogits));
  }
  const std::span<const float> rows = logits.subspan(label_count, tokens.size() * label_count);
  const std::vector<TokenScore> scores = decode_token_labels(rows, label_count, o_index);

  std::vector<std::size_t> best;
  best.reserve(scores.size());
  for (const TokenScore& s : scores) best.push_back(s.best);
  decode_bioes(tokens, best, decoding.labels, found);

  if (decoding.mode == 1) {
    const std::vector<std::size_t> recall = recall_labels(scores, o_index, decoding.threshold);
    // The whole recall labelling is decoded, not just the changed tokens, so `unsure` can repeat
    // spans already in `found`.
    if (recall != best) decode_bioes(tokens, recall, decoding.labels, unsure);
  }
  return {};
}

}  // namespace kovra
