// The page assets as the build stored them: for each asset its key ("/index.html") and one
// complete Brotli stream of its bytes, and the script hash every served page's policy allows.
// Generated at build time (tools/embed_assets.cpp); `page_assets.h` is the interface to use.
//
// Constant data; safe from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kovra {

// One stored asset: its key and its compressed bytes.
struct StoredAsset {
  std::string_view key;
  std::span<const std::uint8_t> stream;
};

// Every stored asset, in no particular order; only the assets present at build time.
std::span<const StoredAsset> stored_assets();

// The SHA-256 hash of the window's bridge script in policy source form, "'sha256-…'"
// (53 characters).
std::string_view global_script_hash();

}  // namespace kovra
