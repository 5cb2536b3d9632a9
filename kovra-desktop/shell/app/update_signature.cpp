// minisign verification on libsodium.
#include "app/update_signature.h"

#include <sodium.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace kovra {
namespace {

// Checks a package in two passes with one Ed25519 key: first its bytes or their hash, then that
// signature joined with the trusted comment. Key and signature both arrive wrapped twice, as
// base64 around a text with base64 lines, so `decode_base64` and `lines_of` open them before
// fixed-size fields are cut out. The first failure returns at once; success needs both passes.
constexpr std::size_t kKeyIdBytes = 8;
// 2 + 8 + 32 = 42 bytes; the signature line below has 2 + 8 + 64 = 74. Decoded lines must match
// these lengths exactly before anything is copied from fixed offsets.
constexpr std::size_t kKeyLineBytes = 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES;
constexpr std::size_t kSignatureLineBytes = 2 + kKeyIdBytes + crypto_sign_BYTES;
constexpr std::string_view kTrustedCommentPrefix = "trusted comment: ";

std::unexpected<Error> refused(std::string message) {
  return fail(ErrorKind::Format, "update signature " + std::move(message));
}

bool sodium_ready() {
  // `sodium_init` answers 1 when the library is already initialised, so only a negative result is
  // a failure. The static keeps the first answer for the life of the process.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Standard base64 with padding; surrounding blanks and line ends are ignored.
std::optional<std::string> decode_base64(std::string_view text) {
  while (!text.empty() && std::strchr(" \t\r\n", text.back()) != nullptr) text.remove_suffix(1);
  while (!text.empty() && std::strchr(" \t\r\n", text.front()) != nullptr) text.remove_prefix(1);
  // Three bytes for every four characters plus three spare: 56 characters get 45 bytes, and a key
  // line then uses 42 of them.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  // With no characters to ignore and no end pointer, the whole text must decode; a stray character
  // in the middle fails it instead of cutting it short.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

// The lines of a text, line ends (LF or CRLF) removed, empty lines dropped.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into the caller's text, which must outlive them.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

struct PublicKey {
  std::array<unsigned char, kKeyIdBytes> id{};
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key{};
};

Result<PublicKey> read_public_key(std::string_view key_base64) {
  const std::optional<std::string> text = decode_base64(key_base64);
  if (!text) return refused("key is not base64");
  const std::vector<std::string_view> lines = lines_of(*text);
  // The key line is the last one; a bare key line without its comment is accepted too.
  const std::optional<std::string> line =
      lines.empty() ? std::nullopt : decode_base64(lines.back());
  if (!line || line->size() != kKeyLineBytes || line->compare(0, 2, "Ed") != 0) {
    return refused("key is not a minisign public key");
  }
  PublicKey key;
  // Bytes 0 and 1 hold the algorithm, 2 to 9 the key id and 10 to 41 the key.
  std::memcpy(key.id.data(), line->data() + 2, kKeyIdBytes);
  std::memcpy(key.key.data(), line->data() + 2 + kKeyIdBytes, key.key.size());
  return key;
}

}  // namespace

Result<void> verify_package_signature(std::string_view data, std::string_view public_key_base64,
                                      std::string_view signature_base64) {
  if (!sodium_ready()) return refused("check unavailable: libsodium failed to start");
  auto key = read_public_key(public_key_base64);
  if (!key) return std::unexpected(std::move(key.error()));

  const std::optional<std::string> text = decode_base64(signature_base64);
  if (!text) return refused("is not base64");
  const std::vector<std::string_view> lines = lines_of(*text);
  // Empty lines are already dropped. The first of the four lines is not examined, as neither
  // signature covers it.
  if (lines.size() != 4 || !lines[2].starts_with(kTrustedCommentPrefix)) {
    return refused("is not a minisign signature");
  }
  const std::optional<std::string> sig_line = decode_base64(lines[1]);
  const std::optional<std::string> global = decode_base64(lines[3]);
  if (!sig_line || sig_line->size() != kSignatureLineBytes || !global ||
      global->size() != crypto_sign_BYTES) {
    return refused("is not a minisign signature");
  }
  const std::string_view algorithm = std::string_view(*sig_line).substr(0, 2);
  if (algorithm != "Ed" && algorithm != "ED") return refused("uses an unknown algorithm");
  // The id gives a wrong key its own message; a matching id proves nothing until the checks below
  // pass.
  if (std::memcmp(sig_line->data() + 2, key->id.data(), kKeyIdBytes) != 0) {
    return refused("was made with another key");
  }
  const auto* signature =
      reinterpret_cast<const unsigned char*>(sig_line->data() + 2 + kKeyIdBytes);

  std::string signed_bytes;
  if (algorithm == "ED") {
    std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash(hash.data(), hash.size(),
                       reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr,
                       0);
    signed_bytes.assign(reinterpret_cast<const char*>(hash.data()), hash.size());
    // `data` now views `signed_bytes`, which is declared outside this block so that it lasts until
    // the check.
    data = signed_bytes;
  }
  if (crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(data.data()),
                                  data.size(), key->key.data()) != 0) {
    return refused("does not verify");
  }

  // The global signature covers the signature and the trusted comment.
  std::string covered(reinterpret_cast<const char*>(signature), crypto_sign_BYTES);
  // The prefix is not covered: for "trusted comment: v1" the 64 raw signature bytes are followed
  // by "v1" alone.
  covered += lines[2].substr(kTrustedCommentPrefix.size());
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                  reinterpret_cast<const unsigned char*>(covered.data()),
                                  covered.size(), key->key.data()) != 0) {
    return refused("trusted comment does not verify");
  }
  return {};
}

}  // namespace kovra
