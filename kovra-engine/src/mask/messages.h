// The user-visible texts of the mask subsystem: the messages of saving and reading a
// mapping-table file (the failures of saving and reading are in base/messages.h). Spelled exactly
// as the user sees them; compared verbatim by tests.
#pragma once

#include <string_view>

namespace kovra {

// Saving a mapping table that has no entry.
inline constexpr std::string_view kMappingNothingToSave = "映射表是空的：先脱敏一些内容再保存";
// The file's content is not a mapping record.
inline constexpr std::string_view kMappingNotOurs = "这不是拓岚护卷保存的映射表";
// The file's mapping record has no entry.
inline constexpr std::string_view kMappingFileEmpty = "这个映射表是空的";

}  // namespace kovra
