// The engine's named-entity model as the engine holds it: a `NerModel` (ner/ner_model.h) moved
// into the owner `NerModelPtr` of kovra/engine.h, whose deleter is defined here, where the model
// is a complete type.
#pragma once

#include "kovra/engine.h"
#include "ner/ner_model.h"

namespace kovra {

// Moves `model` (a loaded network, or one whose runs an `EntityRecognizer` answers) into an owner
// that the engine can hold.
NerModelPtr own_ner_model(NerModel model);

}  // namespace kovra
