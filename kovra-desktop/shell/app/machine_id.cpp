/*
 * Turns the computer's machine id text into a fixed-width identifier. The text becomes a 16-byte
 * key, decoded from hexadecimal or folded byte by byte, and a keyed hash of a constant tag under
 * that key is printed as hexadecimal. The process-wide accessor takes the first usable source and
 * keeps the result.
 */
#include "app/machine_id.h"

#include <unistd.h>

#include <climits>
#include <cstdio>

#include "kovra/files.h"
#include "kovra/text.h"

namespace kovra {
namespace {

// The message the machine id keys: the application's identifier, so the result is ours alone.
constexpr std::string_view kMachineTag = "app.kovra.vadavodoraz";

// `b` must stay within 1 to 63, since a shift by 64 is undefined; the calls here use 13 to 32.
constexpr std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

// Reads exactly eight bytes, highest first, so p[0] lands in the low bits whatever the host's byte
// order.
std::uint64_t load_le64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string host_name() {
  char name[HOST_NAME_MAX + 1] = {};
  // The zeroed last byte is kept out of the call, so a truncated name is still terminated.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace

std::uint64_t siphash24(const std::array<std::uint8_t, 16>& key, std::string_view message) {
  const std::uint64_t k0 = load_le64(key.data());
  const std::uint64_t k1 = load_le64(key.data() + 8);
  std::uint64_t v0 = k0 ^ 0x736f6d6570736575ULL;
  std::uint64_t v1 = k1 ^ 0x646f72616e646f6dULL;
  std::uint64_t v2 = k0 ^ 0x6c7967656e657261ULL;
  std::uint64_t v3 = k1 ^ 0x7465646279746573ULL;
  auto round = [&] {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
  };
  auto absorb = [&](std::uint64_t m) {
    v3 ^= m;
    round();
    round();
    v0 ^= m;
  };
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.data());
  const std::size_t full = message.size() / 8 * 8;
  for (std::size_t i = 0; i < full; i += 8) absorb(load_le64(bytes + i));
  // The final word holds the length modulo 256 in its top byte and up to seven leftover bytes
  // below. For 21 bytes, 16 are absorbed above and five remain, under 0x15.
  std::uint64_t last = static_cast<std::uint64_t>(message.size() & 0xff) << 56;
  for (std::size_t i = full; i < message.size(); ++i) {
    last |= static_cast<std::uint64_t>(bytes[i]) << (8 * (i - full));
  }
  absorb(last);
  v2 ^= 0xff;
  for (int i = 0; i < 4; ++i) round();
  return v0 ^ v1 ^ v2 ^ v3;
}

std::string machine_identifier_for(std::string_view machine_id) {
  const std::string_view text = trim_white(machine_id);
  std::array<std::uint8_t, 16> key{};
  bool hex = text.size() == 32;
  for (std::size_t i = 0; hex && i < 16; ++i) {
    const int high = hex_value(text[2 * i]);
    const int low = hex_value(text[2 * i + 1]);
    hex = high >= 0 && low >= 0;
    if (hex) key[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  if (!hex) {
    // Drops bytes decoded before a bad digit was met.
    key = {};
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Byte 16 wraps onto key[0]: 'a' there, then 'b', gives (97 * 31 + 98) mod 256 = 33.
      key[i % 16] =
          static_cast<std::uint8_t>(key[i % 16] * 31 + static_cast<std::uint8_t>(text[i]));
    }
  }
  char out[17] = {};
  std::snprintf(out, sizeof out, "%016llx",
                static_cast<unsigned long long>(siphash24(key, kMachineTag)));
  return out;
}

const std::string& machine_identifier() {
  static const std::string id = [] {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
      // A file with only white space counts as absent, so the next source is tried.
      if (auto text = read_file(path); text && !trim_white(*text).empty()) {
        return machine_identifier_for(*text);
      }
    }
    return machine_identifier_for(host_name());
  }();
  return id;
}

}  // namespace kovra
