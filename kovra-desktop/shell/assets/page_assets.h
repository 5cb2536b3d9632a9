// The page the window shows: four files (/index.html, /main.js, /style.css, /logo.png) stored
// inside the executable at build time, each as one Brotli stream, and served from the
// application's own origin. Both hosts (the window and the test host) answer every request for
// their origin with `resolve_asset`.
//
// The table is built into the program and never changes; every function is safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kovra/error.h"

namespace kovra {

// One answered request: the decompressed bytes, their content type, and for the page the
// content-security policy header to send with it (none for the other assets).
struct AssetResponse {
  std::string bytes;
  std::string content_type;
  std::optional<std::string> policy;
};

// The decompressed bytes of the stored asset `key` ("/main.js"), or none when there is no such
// asset or its stream does not decompress.
std::optional<std::string> page_asset(std::string_view key);

// The decompression of one complete Brotli stream, or none when `stream` is not one (truncated,
// corrupt, or followed by further bytes).
std::optional<std::string> decompress_asset(std::span<const std::uint8_t> stream);

// The answer to a request for `request_path` on the application's origin: the asset it names
// (percent-decoded, one trailing "/" dropped, falling back to "…html", "…/index.html" and finally
// the page itself); for an HTML asset the policy is `configured_policy` with a script-src of
// 'self' and the build's script hash added. Fails only when not even the page is stored.
Result<AssetResponse> resolve_asset(std::string_view request_path,
                                    std::string_view configured_policy);

// The content type for a path by its extension ("text/html", "text/javascript", "text/css",
// "image/png", "text/plain", …), or none for a path without an extension this table knows.
std::optional<std::string_view> content_type_for(std::string_view path);

// The policy served with the page: `configured_policy` with its script-src directive made to list
// 'self' and the build's script hash (the directive is added at the end when missing). Other
// directives are kept as configured.
std::string page_policy(std::string_view configured_policy);

// `text` with every "%XX" (two hex digits) replaced by its byte; a "%" not followed by two hex
// digits stays as it is. Ill-formed UTF-8 in the result is replaced by U+FFFD.
std::string percent_decode(std::string_view text);

}  // namespace kovra
