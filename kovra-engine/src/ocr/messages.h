// Texts of character recognition, as the log and the user see them.
#pragma once

#include <string_view>

namespace kovra::ocr_messages {

// The recognition model carries no readable character table.
inline constexpr std::string_view kNoCharacterTable = "识别模型里没有字表";
// Context of a model file that could not be loaded, followed by the file's path.
inline constexpr std::string_view kLoadFailed = "加载文字识别模型失败: ";
// "File at `PATH` does not exist": the two parts around the path in backticks.
inline constexpr std::string_view kFileAt = "File at `";
inline constexpr std::string_view kDoesNotExist = "` does not exist";
// The detector answered a probability map smaller than its input.
inline constexpr std::string_view kShortMap = "文字检测模型的输出小于输入图像";
// The recogniser answered an output of another form than [crops, steps, classes].
inline constexpr std::string_view kBadLogits = "文字识别模型的输出形状不对";

}  // namespace kovra::ocr_messages
