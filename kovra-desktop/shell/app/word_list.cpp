// The user's word list in the running application.
#include "app/word_list.h"

#include <utility>

#include "kovra/engine.h"

namespace kovra {

void apply_custom_dict(Engine& engine, std::string_view text) {
  engine.dictionary = parse_dictionary(text);
}

void use_word_list(AppState& state, std::string text) {
  {
    Locked<Engine> engine = state.lock_engine();
    apply_custom_dict(*engine, text);
  }
  *state.lock_dict_text() = std::move(text);
}

}  // namespace kovra
