// Texts of the named-entity model's loader, as the application log shows them.
#pragma once

#include <string_view>

namespace kovra::ner_messages {

// Context of every failure to create the model's session, followed by the model file's path.
inline constexpr std::string_view kLoadFailed = "加载模型失败: ";
// "File at `PATH` does not exist": the two parts around the path in backticks.
inline constexpr std::string_view kFileAt = "File at `";
inline constexpr std::string_view kDoesNotExist = "` does not exist";

}  // namespace kovra::ner_messages
