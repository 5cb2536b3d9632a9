// The built-in rule detector (`detect_rules`, kovra/engine.h) cut into parts that may run at
// once on several threads: the passes that read only the text, each appending to a list of its
// own (`run_rule_part`, parts 0 to `rule_part_count()` - 1), then, over their lists joined in
// part order, the passes that read the findings of the earlier ones (`finish_rules`). Joined so,
// the result is the list `detect_rules` answers. Every function reads no engine and is safe to
// call from several threads at once.
#pragma once

#include <cstddef>
#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

std::size_t rule_part_count();
void run_rule_part(std::size_t part, const TextIndex& index, std::vector<Span>& out);
void finish_rules(const TextIndex& index, std::vector<Span>& spans);

}  // namespace kovra
