// Pushing the user's settings into the running state: the strict flag, the engine's switched-off
// kinds, whitelist and own rules, and the session's replacement style. Runs at start-up right
// after the settings are loaded, and each time the user saves settings (after the file is
// written).
#pragma once

#include <string_view>

#include "app/app_state.h"
#include "records/settings_record.h"

namespace kovra {

// Applies `settings` to `state`, in this order: stores `strict` into the strict flag (outside
// every lock); then, holding the engine and inside it the session: replaces the switched-off
// kinds with `disabled_kinds`, rebuilds the whitelist from `whitelist`, replaces the user rules
// with `custom_rules` (rules that do not compile are left out silently), and, only when `style`
// differs from the session's style, sets it and rebuilds the session's numbering with
// `reindex_session`. An unchanged style leaves the session untouched. Cannot fail.
void apply_settings(AppState& state, const Settings& settings);

}  // namespace kovra
