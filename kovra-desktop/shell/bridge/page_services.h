// The shell's own services that the page may call beside the application's commands, answered
// the same way by every host: a granted service runs (writing the clipboard; listening is kept by
// the bridge script itself), a service the page may not call answers "命令 NAME 不允许从页面调用",
// and an unknown name "没有这个命令：NAME". Stateless; the host supplies the clipboard writer.
#pragma once

#include <functional>
#include <string_view>

#include "commands/command_table.h"
#include "kovra/json_record.h"

namespace kovra {

// Writes text to the clipboard; false when it could not.
using ClipboardWriter = std::function<bool(std::string_view text)>;

// Answers the page's call of service `name` with the argument object `args`.
CommandResult run_page_service(std::string_view name, const Json& args,
                               const ClipboardWriter& write_clipboard);

}  // namespace kovra
