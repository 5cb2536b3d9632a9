// The user's own configuration records: `CustomRule`, one regular-expression rule, and `MyScheme`,
// a scheme the user saved (kinds, style, whitelist and rules under a name). They travel in the
// settings file and answers (`Settings`), in the scheme file and its commands, and in the page.
//
// Two written forms:
//   - record form, keys in field order: a rule {"name", "pattern", "kind"}, a scheme {"name",
//     "kinds", "style", "whitelist", "custom_rules"}; used in the settings file (indented) and in
//     command answers (compact);
//   - value form, a generic JSON object whose keys are in ascending byte order: a scheme
//     {"custom_rules", "kinds", "name", "style", "whitelist"}, a rule {"kind", "name", "pattern"};
//     used where the scheme file builds its generic value.
// Reading follows the record rules of base/record_reader.h: `name`, `pattern` and `kind` of a rule
// and `name`, `kinds` and `style` of a scheme are required; a scheme's `whitelist` defaults to ""
// and its `custom_rules` to []. Patterns are not checked here; the engine compiles them when the
// settings are applied, and a name may be empty.
//
// Plain values that own their strings and lists; stateless functions, safe from any thread.
#pragma once

#include <string>
#include <vector>

#include "kovra/engine.h"
#include "kovra/error.h"
#include "kovra/json_record.h"
#include "kovra/kinds.h"

namespace kovra {

// One regular-expression rule of the user's: every match is an item of `kind`.
struct CustomRule {
  std::string name;     // as the user gave it; may be empty
  std::string pattern;  // the regular expression, unchecked
  Kind kind = Kind::Custom;

  friend bool operator==(const CustomRule&, const CustomRule&) = default;
};

// A scheme the user saved or imported.
struct MyScheme {
  std::string name;                      // unique among the user's schemes (kept so by the page)
  std::vector<Kind> kinds;               // the kinds the scheme switches on
  Style style = Style::Placeholder;      // its replacement style
  std::string whitelist;                 // words never replaced, one per line
  std::vector<CustomRule> custom_rules;  // its rules, in order

  friend bool operator==(const MyScheme&, const MyScheme&) = default;
};

// Record forms (keys in field order).
OrderedJson record_json(const CustomRule& rule);
OrderedJson record_json(const MyScheme& scheme);

// Value forms (keys in ascending byte order).
Json value_json(const CustomRule& rule);
Json value_json(const MyScheme& scheme);

// Reads a record from an object or array (errors name "struct CustomRule with 3 elements",
// "struct MyScheme with 5 elements"). `place` lets keys repeated in a parsed text fail with
// "duplicate field `…`".
Result<CustomRule> custom_rule_from_json(const Json& value, const JsonPlace& place = {});
Result<MyScheme> my_scheme_from_json(const Json& value, const JsonPlace& place = {});

// The rules as the engine takes them (pattern, kind and name), in order.
std::vector<UserRule> user_rules(const std::vector<CustomRule>& rules);

// A list of rules or schemes: an array whose first refused element fails the whole list.
Result<std::vector<CustomRule>> custom_rules_from_json(const Json& value,
                                                       const JsonPlace& place = {});
Result<std::vector<MyScheme>> my_schemes_from_json(const Json& value, const JsonPlace& place = {});

}  // namespace kovra
