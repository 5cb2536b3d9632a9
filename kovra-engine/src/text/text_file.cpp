#include <string_view>

#include "kovra/files.h"
#include "kovra/text.h"

namespace kovra {
namespace {

// The decoder's text for content that is not UTF-8.
constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";

}  // namespace

Result<std::string> read_utf8_file(const std::filesystem::path& path, std::size_t max_bytes) {
  Result<std::string> bytes = read_file(path, max_bytes);
  if (bytes && !utf8_valid(*bytes)) return fail(ErrorKind::Format, std::string(kNotUtf8));
  return bytes;
}

}  // namespace kovra
