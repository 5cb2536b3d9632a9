#include "ner/ner_loader.h"

#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "kovra/files.h"
#include "kovra/json_record.h"
#include "kovra/text.h"
#include "ner/messages.h"
#include "ner/tokenizer.h"
#include "runtime/inference_environment.h"
#include "runtime/session_options.h"

namespace kovra {

namespace {

// A path as text for messages: its bytes, invalid UTF-8 sequences replaced.
std::string path_text(const std::filesystem::path& path) { return utf8_repair(path.native()); }

// The whole file as UTF-8 text, or the reader's error under the file's path.
Result<std::string> read_model_file(const std::filesystem::path& path) {
  Result<std::string> text = read_utf8_file(path);
  if (!text) return fail(text.error().wrap(path_text(path)));
  return text;
}

// The error of a model file that is not there; checked before the runtime is started, so that a
// program without models does not pay for starting it.
Result<void> check_model_file(const std::filesystem::path& model) {
  std::error_code ignored;
  if (std::filesystem::exists(model, ignored)) return {};
  const std::string context = std::string(ner_messages::kLoadFailed) + path_text(model);
  const std::string missing = std::string(ner_messages::kFileAt) + path_text(model) +
                              std::string(ner_messages::kDoesNotExist);
  return fail(make_error(ErrorKind::Io, missing).wrap(context));
}

// Creates the session of the model file with the loader's options.
Result<InferenceSession> open_session(InferenceEnvironment environment,
                                      const std::filesystem::path& model) {
  Result<SessionOptions> options = SessionOptions::create();
  if (!options) return fail(options.error());
  Result<void> set =
      options->set_intra_op_threads(ner_thread_count(std::thread::hardware_concurrency()));
  if (set) set = options->set_ep_selection_policy(OrtExecutionProviderDevicePolicy_PREFER_CPU);
  if (set) set = options->add_config_entry("mlas.disable_kleidiai", "0");
  // Idle intra-op threads sleep instead of spinning: under load from other programs, spinning
  // threads made detection with the model many times slower.
  if (set) set = options->add_config_entry("session.intra_op.allow_spinning", "0");
  if (!set) return fail(set.error());

  const std::string context = std::string(ner_messages::kLoadFailed) + path_text(model);
  Result<InferenceSession> session =
      InferenceSession::create(std::move(environment), model, *options);
  if (!session) return fail(session.error().wrap(context));
  return session;
}

std::uint64_t special_id(const WordPieceVocab& vocab, const std::string& token) {
  const auto found = vocab.find(token);
  return found == vocab.end() ? kDefaultSpecialTokenId : found->second;
}

}  // namespace

int ner_thread_count(unsigned logical_processors) {
  return intra_op_thread_count(logical_processors);
}

WordPieceVocab parse_vocab(std::string_view text) {
  WordPieceVocab vocab;
  std::uint64_t line = 0;
  for (const std::string_view token : split_lines(text)) {
    vocab.insert_or_assign(std::string(token), line++);
  }
  return vocab;
}

Result<std::vector<std::string>> parse_labels(std::string_view text) {
  Result<JsonDocument> document = parse_json(text);
  if (!document) return fail(document.error());
  return texts_from_json(document->value);
}

Result<NerModel> load_ner_model(const std::filesystem::path& model_dir, bool quantised) {
  const std::filesystem::path model = model_dir / (quantised ? kQuantisedModelFile : kModelFile);
  Result<void> present = check_model_file(model);
  if (!present) return fail(present.error());
  Result<InferenceEnvironment> environment = inference_environment();
  if (!environment) return fail(environment.error());
  Result<InferenceSession> session = open_session(std::move(*environment), model);
  if (!session) return fail(session.error());

  Result<std::string> vocab_text = read_model_file(model_dir / kVocabFile);
  if (!vocab_text) return fail(vocab_text.error());
  Result<std::string> labels_text = read_model_file(model_dir / kLabelsFile);
  if (!labels_text) return fail(labels_text.error());
  Result<std::vector<std::string>> labels = parse_labels(*labels_text);
  if (!labels) return fail(labels.error().wrap(path_text(model_dir / kLabelsFile)));

  NerModel loaded;
  loaded.labels = std::move(*labels);
  loaded.session = std::move(*session);
  loaded.vocab = parse_vocab(*vocab_text);
  loaded.longest_vocab_entry = longest_vocab_entry(loaded.vocab);
  loaded.unk_id = special_id(loaded.vocab, "[UNK]");
  loaded.cls_id = special_id(loaded.vocab, "[CLS]");
  loaded.sep_id = special_id(loaded.vocab, "[SEP]");
  return loaded;
}

}  // namespace kovra
