// Making a text safe to propose as a file name in a save dialog.
#pragma once

#include <string>
#include <string_view>

namespace kovra {

// `name` with every character that cannot stand in a file name on the desktops the files travel to
// (the path separators / and \, the reserved : * ? " < > |, and control characters) replaced by
// "_"; a name that is then "." or ".." becomes "_". Everything else, Chinese included, stays.
std::string sanitize_file_name(std::string_view name);

}  // namespace kovra
