// Loading the named-entity model from its folder: the network ("model.int8.onnx" or
// "model.onnx"), the vocabulary ("vocab.txt", one token per line, the id of a token its line
// index) and the label names ("labels.json", a JSON array of strings in the order of the output's
// columns). Runs on the model-loading thread; touches no shared state but the process's inference
// environment.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/error.h"
#include "ner/ner_model.h"

namespace kovra {

// The model folder's file names.
inline constexpr std::string_view kQuantisedModelFile = "model.int8.onnx";
inline constexpr std::string_view kModelFile = "model.onnx";
inline constexpr std::string_view kVocabFile = "vocab.txt";
inline constexpr std::string_view kLabelsFile = "labels.json";

// Loads the model in `model_dir` ("model.int8.onnx" when `quantised`, else "model.onnx"): a
// session on the process's environment with at most 8 intra-op threads, the CPU preferred; the
// vocabulary; the labels; [UNK], [CLS] and [SEP] from the vocabulary, each 100 when missing.
// The first failure ends the load with an error meant for the log: a missing model file gives
// "File at `PATH` does not exist" (found before the inference runtime starts) and any session
// failure is wrapped as "加载模型失败: PATH"; a missing, unreadable or non-UTF-8 vocab.txt or
// labels.json gives the reader's error, labels that are not a JSON array of strings the JSON
// reader's. Nothing of a failed load remains.
Result<NerModel> load_ner_model(const std::filesystem::path& model_dir, bool quantised);

// The intra-op thread count for a machine reporting `logical_processors` (0 when unknown, then 4
// are assumed): that number, at most 8.
int ner_thread_count(unsigned logical_processors);

// The vocabulary of a vocab.txt text: line i (split at line feeds, one carriage return before a
// line feed removed, no extra line after a final line feed, nothing else trimmed) maps to i; a
// token on several lines takes the last one's index. An empty text gives an empty vocabulary.
WordPieceVocab parse_vocab(std::string_view text);

// The label names of a labels.json text: a JSON array of strings, followed by nothing but spaces,
// tabs, carriage returns and line feeds. Fails with a `Format` error from the JSON reader.
Result<std::vector<std::string>> parse_labels(std::string_view text);

}  // namespace kovra
