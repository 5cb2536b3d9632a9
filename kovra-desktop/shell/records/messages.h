// The user-visible texts of the records and file forms, spelled exactly as the page shows them.
// Tests compare against these constants.
#pragma once

#include <string_view>

namespace kovra::messages {

// Settings: saving without a place to save to.
inline constexpr std::string_view kNoAppDataFolder = "找不到应用数据目录";

// Scheme files: a file that holds no scheme of ours.
inline constexpr std::string_view kSchemeNotOurs = "这不是拓岚护卷的方案文件";

}  // namespace kovra::messages
