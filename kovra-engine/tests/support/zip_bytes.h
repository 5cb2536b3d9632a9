// ZIP archives made byte by byte for tests: well-formed packages for the readers, and archives
// with one thing wrong (a bad checksum, a lying size, an encryption flag, an unknown method) that
// no ordinary writer would produce.
//
//   std::string zip = zip_bytes({{"word/document.xml", xml}, {"a.bin", data, ZipMethod::Stored}});
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovra::testing_support {

enum class ZipMethod : std::uint16_t { Stored = 0, Deflate = 8, Lzma = 14 };

struct ZipContent {
  std::string name;
  std::string data;
  ZipMethod method = ZipMethod::Deflate;
  bool encrypted_flag = false;                      // general-purpose bit 0, the data stays plain
  std::optional<std::uint32_t> crc = std::nullopt;  // written instead of the real CRC-32
  std::optional<std::uint32_t> declared_size = std::nullopt;  // written instead of the real size
};

// Raw Deflate of `data` (no zlib header), as ZIP entries hold it.
inline std::string raw_deflate(std::string_view data, int level = Z_DEFAULT_COMPRESSION) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

namespace zip_bytes_detail {
inline void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
}  // namespace zip_bytes_detail

// The archive of `entries`, in order, with a central directory and its end record.
inline std::string zip_bytes(const std::vector<ZipContent>& entries) {
  using zip_bytes_detail::put16;
  using zip_bytes_detail::put32;
  std::string body;
  std::string directory;
  for (const ZipContent& e : entries) {
    const std::uint32_t crc = e.crc.value_or(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()))));
    const std::string payload = e.method == ZipMethod::Deflate ? raw_deflate(e.data) : e.data;
    const std::uint32_t size = e.declared_size.value_or(static_cast<std::uint32_t>(e.data.size()));
    const std::uint16_t flags = e.encrypted_flag ? 1 : 0;
    auto header_fields = [&](std::string& out) {
      put16(out, 20);  // version needed
      put16(out, flags);
      put16(out, static_cast<std::uint16_t>(e.method));
      put16(out, 0);     // time
      put16(out, 0x21);  // date 1980-01-01
      put32(out, crc);
      put32(out, static_cast<std::uint32_t>(payload.size()));
      put32(out, size);
      put16(out, static_cast<std::uint16_t>(e.name.size()));
      put16(out, 0);  // extra field length
    };
    const auto offset = static_cast<std::uint32_t>(body.size());
    put32(body, 0x04034b50);
    header_fields(body);
    body += e.name;
    body += payload;

    put32(directory, 0x02014b50);
    put16(directory, 20);  // version made by
    header_fields(directory);
    put16(directory, 0);  // comment length
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, offset);
    directory += e.name;
  }
  std::string out = body + directory;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put32(out, static_cast<std::uint32_t>(directory.size()));
  put32(out, static_cast<std::uint32_t>(body.size()));
  put16(out, 0);
  return out;
}

}  // namespace kovra::testing_support
