// The application's version, as the status answer, the reports and the start line give it.
#pragma once

#include <string_view>

namespace kovra {

inline constexpr std::string_view kAppVersion = "0.9.2";

}  // namespace kovra
