/*
 * Tokenizes the text once, then takes each planned window through the network and the decoder,
 * gathering the spans in one list. The first window to fail ends the detection.
 */
#include <vector>

#include "ner/decoder.h"
#include "ner/ner_model.h"
#include "ner/ner_runtime.h"
#include "ner/tokenizer.h"
#include "ner/windows.h"

namespace kovra {

Result<std::vector<Span>> detect_ner(NerModel& model, const TextIndex& index, NerRun& run) {
  if (model.recognizer) return model.recognizer->recognize(model, index, run);

  const WordPieceTokenizer tokenizer(model.vocab, model.unk_id, model.longest_vocab_entry);
  const std::vector<WordToken> tokens = tokenizer.tokenize(index);
  const WindowDecoding decoding{model.labels, run.mode, run.threshold};
  std::vector<Span> found;
  for (const TokenWindow& window : plan_windows(tokens.size())) {
    const std::vector<std::int64_t> ids =
        window_input_ids(tokens, window, model.cls_id, model.sep_id);
    Result<WindowLogits> logits = run_ner_window(model, ids);
    if (!logits) return fail(logits.error());
    // Borrows the window's slice of the token list. Tokens carry positions in the whole text, so
    // decoded spans need no window offset added.
    const std::span<const WordToken> window_tokens(tokens.data() + window.first, window.size());
    // `logits` must stay alive during this call, as its `output` owns the values being read.
    Result<void> decoded = decode_window(window_tokens, logits->values, logits->label_count,
                                         decoding, found, run.unsure);
    if (!decoded) return fail(decoded.error());
  }
  return found;
}

}  // namespace kovra
