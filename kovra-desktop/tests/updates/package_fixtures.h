// Update packages made at test time: a minisign key pair and signatures made with libsodium, and
// gzip-compressed tar archives built entry by entry (hostile ones included).
#pragma once

#include <sodium.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kovra::testing_support {

inline std::string to_base64(std::string_view bytes) {
  // The length includes the terminating NUL: 3 input bytes give 5, of which 4 are kept.
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

// A minisign key pair: `public_key` as the updater's setting takes it (base64 of the public-key
// text), `sign` the base64 of a signature text.
class MinisignKey {
 public:
  MinisignKey() {
    // sodium_init returns 1 when the library is already set up, so only a negative result is a
    // failure and several keys can be made in one process.
    if (sodium_init() < 0) throw std::runtime_error("libsodium");
    crypto_sign_keypair(public_.data(), secret_.data());
    randombytes_buf(id_.data(), id_.size());
  }

  std::string public_key() const {
    // The tag, key id and key make 2 + 8 + 32 = 42 bytes. They are encoded once as a line of the
    // text, and the text as a whole is encoded again.
    std::string line = "Ed" + bytes(id_) + bytes(public_);
    return to_base64("untrusted comment: minisign public key\n" + to_base64(line) + "\n");
  }

  // Prehashed ("ED", the current form) or plain ("Ed").
  std::string sign(std::string_view data, bool prehashed = true,
                   std::string_view trusted = "timestamp:1 file:package.tar.gz") const {
    std::string message(data);
    // In this form the signature covers the 64-byte BLAKE2b hash of the data. The tag on the
    // signature line must agree with the choice made here, or a verifier would check against the
    // wrong message.
    if (prehashed) {
      std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
      crypto_generichash(hash.data(), hash.size(),
                         reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr,
                         0);
      message = bytes(hash);
    }
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         secret_.data());
    // The second signature covers the first one plus the trusted comment without its label, so
    // neither can be exchanged without breaking it.
    const std::string covered = bytes(signature) + std::string(trusted);
    std::array<unsigned char, crypto_sign_BYTES> global{};
    crypto_sign_detached(global.data(), nullptr,
                         reinterpret_cast<const unsigned char*>(covered.data()), covered.size(),
                         secret_.data());
    const std::string line = (prehashed ? "ED" : "Ed") + bytes(id_) + bytes(signature);
    return to_base64("untrusted comment: signature from minisign secret key\n" + to_base64(line) +
                     "\ntrusted comment: " + std::string(trusted) + "\n" +
                     to_base64(bytes(global)) + "\n");
  }

 private:
  template <std::size_t N>
  static std::string bytes(const std::array<unsigned char, N>& a) {
    // The explicit length keeps zero bytes, which keys and signatures may contain.
    return std::string(reinterpret_cast<const char*>(a.data()), N);
  }

  // Written into both the public key and each signature, so a verifier can tell whether they
  // belong together.
  std::array<unsigned char, 8> id_{};
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> public_{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret_{};
};

// One tar entry: type '0' file, '5' folder, '2' symbolic link, '1' hard link, 'L' long name.
struct TarEntry {
  std::string name;
  char type = '0';
  std::string content;  // a file's content or a link's target
  unsigned mode = 0644;
};

inline std::string tar_header(const TarEntry& entry, std::size_t size) {
  std::string header(512, '\0');
  // The field holds 100 bytes and a longer name is cut. To give one in full, put an 'L' entry in
  // front whose content is the name.
  std::memcpy(header.data(), entry.name.data(), std::min<std::size_t>(entry.name.size(), 100));
  // Numbers are octal text, zero-padded so that digits and NUL fill the field: 0644 becomes
  // "0000644".
  std::snprintf(header.data() + 100, 8, "%07o", entry.mode);
  std::snprintf(header.data() + 108, 8, "%07o", 1000u);
  std::snprintf(header.data() + 116, 8, "%07o", 1000u);
  // Eleven octal digits and a NUL: 300000 bytes are written as "00001111740".
  std::snprintf(header.data() + 124, 12, "%011zo", size);
  std::snprintf(header.data() + 136, 12, "%011o", 0u);
  header[156] = entry.type;
  if (entry.type == '2' || entry.type == '1') {
    std::memcpy(header.data() + 157, entry.content.data(),
                std::min<std::size_t>(entry.content.size(), 100));
  }
  // The literal is split because "\000" in one piece would be read as a single NUL. The copy has a
  // fixed length since the magic contains a NUL itself.
  std::memcpy(header.data() + 257,
              "ustar\0"
              "00",
              8);
  // The checksum is defined with its own field counted as spaces, so this comes after all other
  // fields are filled and before the sum.
  std::memset(header.data() + 148, ' ', 8);
  unsigned sum = 0;
  for (char c : header) sum += static_cast<unsigned char>(c);
  // Six digits and a NUL take seven bytes; the eighth keeps its space.
  std::snprintf(header.data() + 148, 8, "%06o", sum);
  return header;
}

inline std::string tar(const std::vector<TarEntry>& entries) {
  std::string out;
  for (const TarEntry& entry : entries) {
    // Links and folders must record size 0, or a reader would skip the following header as if it
    // were content.
    const bool has_body = entry.type == '0' || entry.type == 'L';
    const std::size_t size = has_body ? entry.content.size() : 0;
    out += tar_header(entry, size);
    if (has_body) {
      out += entry.content;
      // Pads the content to a full block. 300000 % 512 is 480, so 32 bytes are added; the outer
      // remainder turns a padding of 512 into 0 when the content already fits.
      out.append((512 - size % 512) % 512, '\0');
    }
  }
  // Two zero blocks mark the end of the archive.
  out.append(1024, '\0');
  return out;
}

inline std::string gzip(std::string_view data) {
  z_stream stream{};
  // 15 is the largest window, and adding 16 asks zlib for a gzip header and trailer instead of its
  // own format.
  deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // The bound depends on the settings chosen above, so it is asked for after the initialisation.
  // With that much room a single deflate call can finish the stream.
  std::string out(deflateBound(&stream, data.size()) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

inline std::string tar_gz(const std::vector<TarEntry>& entries) { return gzip(tar(entries)); }

}  // namespace kovra::testing_support
