// Decoding of the named-entity model's scores into entity spans. Per token the scores (one logit
// per label) give the best label, the best label other than O and the probability that the token
// is not outside any entity; a BIOES decoder turns one label per token into spans of persons,
// addresses and organisations, in the character positions the tokens carry. In recall mode a
// second, more permissive labelling (a token whose best label is O but whose O probability is low
// takes its best other label) is decoded too, for the caller's list of uncertain findings.
//
// Pure functions over tokens and score arrays: no model and no runtime are involved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/error.h"
#include "kovra/kinds.h"
#include "ner/tokenizer.h"

namespace kovra {

// The model's verdict on one token.
struct TokenScore {
  std::size_t best = 0;        // index of the highest logit
  std::size_t best_non_o = 0;  // index of the highest logit other than the O label
  float score = 0.0f;          // one minus the softmax probability of the O label
  friend bool operator==(const TokenScore&, const TokenScore&) = default;
};

// The index of the first label that is exactly "O"; 0 when there is none.
std::size_t o_index_of(std::span<const std::string> labels);

// One `TokenScore` per row of `label_count` logits in `rows` (rows.size() / label_count rows).
// Logits are compared in the IEEE 754 total order and the last of equal largest values wins; the
// score is computed in single precision. Requires label_count > 0 and o_index < label_count.
std::vector<TokenScore> decode_token_labels(std::span<const float> rows, std::size_t label_count,
                                            std::size_t o_index);

// The recall labelling: per token `best_non_o` when `best` is the O label and the score is at
// least `threshold`, else `best`.
std::vector<std::size_t> recall_labels(std::span<const TokenScore> scores, std::size_t o_index,
                                       float threshold);

// The kind an entity type gives (PERSON, name: Person; LOC, GPE, FAC, address: Address; ORG,
// company, government, organization: Org), exact and case-sensitive; none for any other type.
std::optional<Kind> entity_kind(std::string_view type);

// An entity being decoded: characters [start, end) and the type part of its labels. The type
// borrows the label list.
struct OpenEntity {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::string_view type;
};

// Closes an entity: appends its span (source Ner) when its type gives a kind, else nothing.
void push_ner_entity(const OpenEntity& entity, std::vector<Span>& out);

// Decodes one label index per token (labels[index]; an index outside `labels` reads as "O") with
// the BIOES scheme and appends the entity spans to `out`. B and S open an entity, I and E extend
// an open entity of the same type or open a new one, E and S close it; any other label closes it.
void decode_bioes(std::span<const WordToken> tokens, std::span<const std::size_t> label_indices,
                  std::span<const std::string> labels, std::vector<Span>& out);

// How the model's output of one window is decoded.
struct WindowDecoding {
  std::span<const std::string> labels;  // label names in logit column order
  std::uint32_t mode = 0;               // 1: also decode the recall labelling
  float threshold = 0.0f;               // recall threshold, used in mode 1
};

// Decodes the logits of one window: `logits` holds rows of `label_count` values, row 0 for [CLS],
// rows 1 to tokens.size() for the window's tokens (the [SEP] row is not read). Appends the plain
// findings to `found`; in mode 1, when the recall labelling differs from the plain one at any
// token, appends its findings to `unsure`. Fails, appending nothing, when the label count is 0,
// the O label's index is not below it, or `logits` is shorter than the rows read.
Result<void> decode_window(std::span<const WordToken> tokens, std::span<const float> logits,
                           std::size_t label_count, const WindowDecoding& decoding,
                           std::vector<Span>& found, std::vector<Span>& unsure);

}  // namespace kovra
