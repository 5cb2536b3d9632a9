// The owner of the engine's named-entity model, and loading a model for it.
#include "engine/engine_model.h"

#include <memory>
#include <utility>

#include "ner/ner_loader.h"

namespace kovra {

void NerModelDeleter::operator()(NerModel* model) const noexcept {
  std::default_delete<NerModel>()(model);
}

NerModelPtr own_ner_model(NerModel model) {
  // make_unique allocates with plain new, which is what the deleter's default_delete expects.
  // release() gives up ownership without destroying the model, so exactly one owner remains.
  return NerModelPtr(std::make_unique<NerModel>(std::move(model)).release());
}

Result<NerModelPtr> load_engine_model(const std::filesystem::path& model_dir, bool quantised) {
  Result<NerModel> model = load_ner_model(model_dir, quantised);
  // A failed load passes its error on unchanged and creates no owner, so a returned pointer is
  // never null.
  if (!model) return std::unexpected(std::move(model.error()));
  return own_ner_model(std::move(*model));
}

std::filesystem::path engine_model_file(const std::filesystem::path& model_dir, bool quantised) {
  // Only joins the path; whether the file exists is not checked here.
  return model_dir / (quantised ? kQuantisedModelFile : kModelFile);
}

}  // namespace kovra
