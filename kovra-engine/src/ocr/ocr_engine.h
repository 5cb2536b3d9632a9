// The character-recognition engine, as far as the detection engine is concerned: an opaque value
// that the model-loading thread stores in the engine for document loading. Detection never
// reads it.
#pragma once

namespace kovra {

class OcrEngine;

}  // namespace kovra
