// The detection engine: the one detection state of the application (word list, switched-off
// kinds, whitelist, custom rules, loaded models) and `detect_spans`, the single entry that runs
// every detector over a text, detects a reflowed copy again, resolves overlaps and applies the
// user's scope and whitelist.
//
// The application keeps exactly one engine behind its own lock; every function here needs the
// engine exclusively for the whole call and starts no threads.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "engine/custom_rules.h"
#include "engine/dictionary.h"
#include "ner/ner_model.h"
#include "text/kind.h"
#include "text/matcher.h"
#include "text/text_index.h"

namespace kovra {

// The character-recognition engine, opaque here: the model-loading thread stores it in the engine
// for document loading; detection never reads it.
class OcrEngine;

struct Engine {
  Dictionary dictionary;
  std::vector<Kind> disabled_kinds{Kind::Region};
  std::vector<std::string> whitelist;
  std::vector<CompiledRule> custom_rules;
  std::unique_ptr<NerModel> ner;
  std::shared_ptr<OcrEngine> ocr;  // held for document loading; detection never reads it
  std::uint32_t ner_mode = 0;
  std::optional<float> ner_threshold;
  std::optional<Matcher> whitelist_matcher;
  bool org_rules = true;
  bool org_list = true;
};

// A new engine with the defaults: empty word list, `Region` switched off, the given model.
Engine engine_new(std::unique_ptr<NerModel> ner = nullptr);

// The spans of `text` in character positions, ordered by start; or the error of a failed model
// run (then no spans). `join` lets the reflow join lines (pasted and plain-text input).
Result<std::vector<Span>> detect_spans(Engine& engine, std::string_view text, bool join);

// Resolution, alias spans and filters over the raw findings of one text.
std::vector<Span> postprocess_spans(const Engine& engine, std::vector<Span> spans,
                                    const TextIndex& index);

// Removes spans of switched-off kinds and spans inside whitelist words (never `User` spans).
void apply_filters(const Engine& engine, std::vector<Span>& spans, const TextIndex& index);

// The candidates that overlap no confirmed span, each with source `Unsure`.
std::vector<Span> keep_unconfirmed(const std::vector<Span>& candidates,
                                   const std::vector<Span>& confirmed);

// Replaces the whitelist with the trimmed non-blank lines of `text` and rebuilds its matcher.
void rebuild_whitelist(Engine& engine, std::string_view text);

}  // namespace kovra
