// Serving the stored page assets: Brotli decompression of one stream per request, the lookup
// order of a request path, content types and the page's policy.
#include "assets/page_assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/stored_assets.h"
#include "kovra/text.h"

namespace kovra {
namespace {

// Work buffers of the decompressor, input and output.
constexpr std::size_t kWorkBufferSize = 4096;

// Turns a request path into a response made from the Brotli streams built into the program.
// resolve_asset decodes the path, tries several keys through page_asset, and takes the content
// type from content_type_for and, for HTML, the policy from page_policy. page_asset finds a stream
// by its key and has decompress_asset unpack it anew for each request, so nothing is cached
// between calls. A stream that fails to unpack counts as missing, and the lookup moves on to the
// next key.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

// Feeds the decoder pieces of at most 4096 bytes and empties the output buffer after each call. A
// 10000-byte stream goes in as 4096, 4096 and 1808 bytes, while the output may need more calls
// than that.
std::optional<std::string> decompress_asset(std::span<const std::uint8_t> stream) {
  const std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;
  std::string out;
  out.reserve(stream.size());
  std::array<std::uint8_t, kWorkBufferSize> input{};
  std::array<std::uint8_t, kWorkBufferSize> output{};
  std::size_t offset = 0;
  std::size_t available_in = 0;
  const std::uint8_t* next_in = input.data();
  // Starting as if the decoder had asked for input makes the first pass fill the buffer; an empty
  // stream leaves the loop at once and is rejected below.
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;
  while (true) {
    // The buffer is refilled on this result alone: when the decoder stops for lack of output room,
    // the buffer may still hold unread input.
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) {
      if (offset == stream.size()) break;  // truncated stream
      available_in = std::min(kWorkBufferSize, stream.size() - offset);
      std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(offset), available_in,
                  input.begin());
      offset += available_in;
      next_in = input.data();
    }
    std::size_t available_out = output.size();
    std::uint8_t* next_out = output.data();
    result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out,
                                           &next_out, nullptr);
    // Appended before the result is tested, because the call that ends the stream can also deliver
    // its last bytes.
    out.append(reinterpret_cast<const char*>(output.data()), output.size() - available_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS || result == BROTLI_DECODER_RESULT_ERROR) break;
  }
  // Bytes after the end of the stream make it invalid too.
  const bool complete =
      result == BROTLI_DECODER_RESULT_SUCCESS && available_in == 0 && offset == stream.size();
  if (!complete) return std::nullopt;
  return out;
}

std::optional<std::string> page_asset(std::string_view key) {
  for (const StoredAsset& asset : stored_assets()) {
    if (asset.key == key) return decompress_asset(asset.stream);
  }
  return std::nullopt;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must be present: "%41" becomes 4 * 16 + 1 = 65, "A", while "%4" stays. Decoded
    // bytes are not scanned again, so "%2541" gives "%41".
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
        hex_value(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  // Repaired only at the end, since one character can be spread over several escapes, as in
  // "%C3%A9".
  return utf8_repair(out);
}

std::optional<std::string_view> content_type_for(std::string_view path) {
  struct Type {
    std::string_view extension;
    std::string_view content_type;
  };
  static constexpr Type kTypes[] = {
      {".html", "text/html"},        {".htm", "text/html"},         {".js", "text/javascript"},
      {".mjs", "text/javascript"},   {".css", "text/css"},          {".png", "image/png"},
      {".jpg", "image/jpeg"},        {".jpeg", "image/jpeg"},       {".gif", "image/gif"},
      {".svg", "image/svg+xml"},     {".ico", "image/x-icon"},      {".webp", "image/webp"},
      {".txt", "text/plain"},        {".json", "application/json"}, {".woff2", "font/woff2"},
      {".wasm", "application/wasm"},
  };
  // Only the last segment is searched, so the dot in "a.b/page" is not taken for an extension.
  const std::string_view name =
      path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string extension(name.substr(dot));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const Type& type : kTypes) {
    if (type.extension == extension) return type.content_type;
  }
  return std::nullopt;
}

std::string page_policy(std::string_view configured_policy) {
  const std::string_view hash = global_script_hash();
  std::vector<std::string> directives;
  bool has_script_src = false;
  std::string_view rest = configured_policy;
  while (!rest.empty()) {
    const auto end = rest.find(';');
    std::string_view directive = trim(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (directive.empty()) continue;
    std::string text(directive);
    const std::string_view name = directive.substr(0, directive.find_first_of(" \t"));
    if (name == "script-src") {
      has_script_src = true;
      if (text.find(" 'self'") == std::string::npos) text += " 'self'";
      text += ' ';
      text += hash;
    }
    directives.push_back(std::move(text));
  }
  // Without a script-src, browsers fall back to default-src, which lacks the hash. So "img-src
  // data:" becomes "img-src data:; script-src 'self' " followed by the hash.
  if (!has_script_src) directives.push_back("script-src 'self' " + std::string(hash));
  std::string policy;
  for (const std::string& directive : directives) {
    if (!policy.empty()) policy += "; ";
    policy += directive;
  }
  return policy;
}

Result<AssetResponse> resolve_asset(std::string_view request_path,
                                    std::string_view configured_policy) {
  std::string_view raw = request_path;
  if (raw.ends_with("/")) raw.remove_suffix(1);
  std::string path = percent_decode(raw);
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }

  // The exact name comes first and the page last: "about" tries /about, /about.html,
  // /about/index.html and then /index.html, so an unknown path gets the page instead of an error.
  for (const std::string& candidate :
       {path, path + ".html", path + "/index.html", std::string("index.html")}) {
    const std::string key = "/" + candidate;
    std::optional<std::string> bytes = page_asset(key);
    if (!bytes) continue;
    AssetResponse response;
    response.bytes = std::move(*bytes);
    // The requested path's extension decides; a path without a known one gets the stored
    // asset's own type.
    response.content_type = std::string(content_type_for(path).value_or(
        content_type_for(key).value_or("application/octet-stream")));
    // The stored key decides here, not the requested path, so an unknown path answered with
    // /index.html carries the policy too.
    if (key.ends_with(".html")) response.policy = page_policy(configured_policy);
    return response;
  }
  return fail(ErrorKind::Plain, "page asset not found: " + std::string(request_path));
}

}  // namespace kovra
