// The detection scope and the built-in schemes. The scope is the list of automatic kinds, each of
// which the user can switch off (the settings' `disabled_kinds`). A scheme is a fixed preset of a
// scope and a replacement style for a common kind of document; the user interface lists the nine
// built-in ones next to the user's own and applies them through the settings. Constant data,
// safe to read from any thread.
#pragma once

#include <string_view>
#include <vector>

#include "text/kind.h"

namespace kovra {

// One built-in preset. In JSON: the fields `id`, `name`, `desc`, `kinds` (variant names) and
// `style` (variant name), in this order.
struct Scheme {
  std::string_view id;      // stable identifier recorded by the settings ("general" by default)
  std::string_view name;    // display name
  std::string_view desc;    // one-line description shown with the name
  std::vector<Kind> kinds;  // the kinds detected under this scheme, in display order
  Style style = Style::Placeholder;
};

// The twelve personal and contact kinds (`Person` … `LicensePlate`) followed by those of `extra`
// not yet in the list, in their given order.
std::vector<Kind> scheme_kinds(const std::vector<Kind>& extra);

// The nine built-in schemes, in display order: general, gov, legal, judgment, medical, finance,
// hr, education, ecommerce. Built once; every call answers the same list.
const std::vector<Scheme>& builtin_schemes();

// Settings migration for the `Region` kind, which starts switched off: when `known_kinds` lacks
// `Region`, records it there and switches it off (adds it to `disabled_kinds` if missing) and
// answers true; once `Region` is known it changes nothing and answers false, so the user's own
// choice stands. The caller writes the settings back when it answers true.
bool adopt_new_kinds(std::vector<Kind>& disabled_kinds, std::vector<Kind>& known_kinds);

}  // namespace kovra
