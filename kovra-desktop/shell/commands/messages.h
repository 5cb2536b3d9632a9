// The user-visible texts of the command layer, spelled exactly as the page shows them. Tests
// compare against these constants.
#pragma once

#include <string_view>

namespace kovra::messages {

// Settings.
inline constexpr std::string_view kNoAppDataFolder = "找不到应用数据目录";

}  // namespace kovra::messages
