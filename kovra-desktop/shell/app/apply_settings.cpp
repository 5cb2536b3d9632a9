// Applying the settings record to the engine and the session.
#include "app/apply_settings.h"

#include <string>
#include <utility>
#include <vector>

#include "kovra/engine.h"
#include "kovra/masking.h"

namespace kovra {

void apply_settings(AppState& state, const Settings& settings) {
  // A hotkey action or batch file starting now sees the old or the new value; both are fine.
  state.strict.store(settings.strict);

  EngineAndSession locked = state.lock_engine_and_session();
  Engine& engine = *locked.engine;
  engine.disabled_kinds = settings.disabled_kinds;
  rebuild_whitelist(engine, settings.whitelist);

  // The settings page checks each rule itself; the rejected ones (and those beyond the most that
  // can be in use) are simply absent here.
  (void)set_custom_rules(engine, user_rules(settings.custom_rules));

  MaskSession& session = *locked.session;
  if (settings.style != session.style) {
    session.style = settings.style;
    reindex_session(session);
  }
}

}  // namespace kovra
