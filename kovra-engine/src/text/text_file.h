// Reading a file that must hold UTF-8 text (settings, word lists, mapping tables, model
// vocabularies). Stateless; safe to use from any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "base/error.h"
#include "base/files.h"

namespace kovra {

// The whole content of a file that must be UTF-8 text: as `read_file` (base/files.h: a regular
// file of at most `max_bytes` bytes), and a `Format` error "stream did not contain valid UTF-8"
// when the content is not valid UTF-8.
Result<std::string> read_utf8_file(const std::filesystem::path& path,
                                   std::size_t max_bytes = kDefaultMaxFileBytes);

}  // namespace kovra
