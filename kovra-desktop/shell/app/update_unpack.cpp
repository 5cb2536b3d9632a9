// A small tar reader (ustar, GNU long names, pax path records) over zlib's gzip inflater.
#include "app/update_unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace kovra {
namespace {

namespace fs = std::filesystem;

// Inflates a gzip archive completely into memory, then walks it in 512-byte blocks, writing
// folders, files and symbolic links. Each round checks one header, finds its content in the
// buffer, and either keeps a name for the entry that follows or creates the entry. Entry names
// become paths only through `safe_relative`. The first failure ends the walk, leaving earlier
// entries on disk.
constexpr std::size_t kBlock = 512;

std::unexpected<Error> broken(std::string message) {
  return fail(ErrorKind::Format, "update package refused: " + std::move(message));
}

// The whole decompressed archive, at most `kMaxUnpackBytes` plus room for the headers.
Result<std::string> gunzip(std::string_view archive) {
  z_stream stream{};
  // 15 is the largest window size; the added 16 makes zlib accept only the gzip wrapper.
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return broken("gzip could not start");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(archive.data()));
  stream.avail_in = static_cast<uInt>(std::min<std::size_t>(archive.size(), UINT32_MAX));
  // An entry takes a 512-byte header and at most 511 bytes of padding, so 1,024 bytes for each of
  // 100,000 entries add 102,400,000 bytes to the 4 GiB of content.
  const std::uint64_t limit = kMaxUnpackBytes + kMaxUnpackEntries * 2 * kBlock;
  std::string out;
  std::array<char, 1 << 16> chunk{};
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_out = chunk.size();
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      inflateEnd(&stream);
      return broken("not a gzip stream or corrupt");
    }
    out.append(chunk.data(), chunk.size() - stream.avail_out);
    // Tested after each chunk of at most 64 KiB, so a small archive that inflates enormously is
    // stopped within one chunk of the limit.
    if (out.size() > limit) {
      inflateEnd(&stream);
      return broken("too large");
    }
    // With the input used up, spare room in the chunk means no more output is coming although the
    // stream has not ended. A full chunk may have output pending, so the loop goes round again.
    if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
      inflateEnd(&stream);
      return broken("truncated");
    }
  }
  inflateEnd(&stream);
  return out;
}

// A NUL-terminated field of a header.
std::string field(const char* header, std::size_t offset, std::size_t size) {
  // A name that fills its field has no NUL, so the search stops at `size`.
  const char* start = header + offset;
  return std::string(start, strnlen(start, size));
}

// Skips leading blanks and reads up to the next NUL or blank: "0000644" gives 420, and a field
// without digits gives 0. Any other character, or a value the next multiplication could overflow,
// gives none.
std::optional<std::uint64_t> octal(const char* header, std::size_t offset, std::size_t size) {
  std::uint64_t value = 0;
  bool digits = false;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = header[offset + i];
    if (c == ' ' && !digits) continue;
    if (c == '\0' || c == ' ') break;
    if (c < '0' || c > '7' || value > (UINT64_MAX >> 3)) return std::nullopt;
    value = value * 8 + static_cast<std::uint64_t>(c - '0');
    digits = true;
  }
  return value;
}

// The checksum counts its own eight bytes as blanks. An all-zero block therefore sums to 256
// against a stored 0, which is why the caller tests for the end block first.
bool checksum_matches(const char* header) {
  const std::optional<std::uint64_t> stored = octal(header, 148, 8);
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < kBlock; ++i) {
    sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(header[i]);
  }
  return stored && *stored == sum;
}

// A relative path of plain components ("." dropped); none for an absolute path, an empty one
// or one holding "..".
std::optional<fs::path> safe_relative(std::string_view name) {
  if (name.empty() || name.front() == '/') return std::nullopt;
  fs::path out;
  for (const fs::path& part : fs::path(name)) {
    if (part == "..") return std::nullopt;
    // "a/./b/" splits into "a", ".", "b" and an empty part for the final slash, and comes out as
    // "a/b".
    if (part.empty() || part == ".") continue;
    out /= part;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// The value of `key` in a pax extended header ("LEN key=value\n" records).
std::optional<std::string> pax_value(std::string_view records, std::string_view key) {
  // A later record for the same key replaces an earlier one; a malformed record ends the search
  // with what was found so far.
  std::optional<std::string> found;
  while (!records.empty()) {
    const std::size_t space = records.find(' ');
    if (space == std::string_view::npos) break;
    std::size_t length = 0;
    for (char c : records.substr(0, space)) {
      if (c < '0' || c > '9') return found;
      length = length * 10 + static_cast<std::size_t>(c - '0');
    }
    // The length counts the whole record, its own digits included: "16 path=abc/def\n" has its
    // space at 2, which leaves 13 bytes. A length ending at or before the space would wrap the
    // subtraction below, and 0 would never advance.
    if (length <= space || length > records.size()) break;
    std::string_view record = records.substr(space + 1, length - space - 1);
    if (!record.empty() && record.back() == '\n') record.remove_suffix(1);
    const std::size_t equals = record.find('=');
    if (equals != std::string_view::npos && record.substr(0, equals) == key) {
      found = std::string(record.substr(equals + 1));
    }
    records.remove_prefix(length);
  }
  return found;
}

Result<void> write_file(const fs::path& path, std::string_view content, bool executable) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        executable ? 0755 : 0644);
  if (fd < 0) {
    return fail(ErrorKind::Io, "cannot create " + path.filename().string() + ": " +
                                   std::generic_category().message(errno));
  }
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      // Kept before `close`, which may change errno.
      const int error = errno;
      ::close(fd);
      return fail(ErrorKind::Io, "cannot write " + path.filename().string() + ": " +
                                     std::generic_category().message(error));
    }
    // `write` may take only part of the content; the loop goes on with the rest.
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  // Some file systems report a failed write only here.
  if (::close(fd) != 0) return fail(ErrorKind::Io, "cannot write " + path.filename().string());
  return {};
}

Result<void> make_folders(const fs::path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  // `create_directories` accepts a link to a folder, so the last component is examined without
  // following it: after a link "a", the entry "a/file" is refused here.
  if (error || !fs::is_directory(fs::symlink_status(path))) {
    return fail(ErrorKind::Io, "cannot create folder " + path.filename().string());
  }
  return {};
}

}  // namespace

Result<void> unpack_tar_gz(std::string_view archive, const std::filesystem::path& folder) {
  auto tar = gunzip(archive);
  if (!tar) return std::unexpected(std::move(tar.error()));
  // Headers and contents below are views into `tar`, which must stay unchanged during the walk.
  const std::string_view data = *tar;

  std::size_t at = 0;
  std::size_t entries = 0;
  std::uint64_t content_bytes = 0;
  std::optional<std::string> long_name;
  std::optional<std::string> long_link;
  while (true) {
    if (at + kBlock > data.size()) return broken("truncated archive");
    const char* header = data.data() + at;
    if (std::all_of(header, header + kBlock, [](char c) { return c == '\0'; })) break;
    if (!checksum_matches(header)) return broken("corrupt archive header");
    const std::optional<std::uint64_t> size = octal(header, 124, 12);
    // At least one block remains after `at`, as tested above, so the subtraction cannot wrap.
    if (!size || *size > data.size() - at - kBlock) return broken("truncated archive");
    const std::string_view body = data.substr(at + kBlock, static_cast<std::size_t>(*size));
    // Content is padded to whole blocks: 513 bytes advance by 512 + 1,024, an empty entry by 512.
    at += kBlock + (static_cast<std::size_t>(*size) + kBlock - 1) / kBlock * kBlock;
    const char type = header[156];

    // Records that name the next entry.
    if (type == 'L' || type == 'K') {
      std::string text(body.substr(0, body.find('\0')));
      (type == 'L' ? long_name : long_link) = std::move(text);
      continue;
    }
    if (type == 'x') {
      if (auto path = pax_value(body, "path")) long_name = std::move(path);
      if (auto link = pax_value(body, "linkpath")) long_link = std::move(link);
      continue;
    }
    if (type == 'g') continue;

    if (++entries > kMaxUnpackEntries) return broken("too many entries");
    std::string name = field(header, 0, 100);
    // The name prefix is POSIX ustar only; GNU archives keep other fields there.
    if (std::memcmp(header + 257, "ustar\0", 6) == 0 && header[345] != '\0') {
      name = field(header, 345, 155) + "/" + name;
    }
    // Taking the long name also clears it, so it serves this entry and not the next.
    if (long_name) name = *std::exchange(long_name, std::nullopt);
    std::string link = field(header, 157, 100);
    if (long_link) link = *std::exchange(long_link, std::nullopt);

    // The archive's own root has no relative path, and `safe_relative` would refuse it.
    if (type == '5' && (name == "." || name == "./")) continue;
    const std::optional<fs::path> relative = safe_relative(name);
    if (!relative) return broken("entry outside the folder: " + name);
    const fs::path target = folder / *relative;

    switch (type) {
      case '0':
      case '\0':
      case '7': {
        content_bytes += *size;
        if (content_bytes > kMaxUnpackBytes) return broken("content too large");
        if (auto made = make_folders(target.parent_path()); !made) return made;
        // Only the owner's execute bit counts: 0755 is created as 0755, 0600 as 0644, both less
        // the umask.
        const std::uint64_t mode = octal(header, 100, 8).value_or(0644);
        if (auto written = write_file(target, body, (mode & 0100) != 0); !written) return written;
        break;
      }
      case '5':
        if (auto made = make_folders(target); !made) return made;
        break;
      case '2': {
        // The link text is judged as written and its target need not exist yet: "lib.so.1" passes,
        // "../lib.so.1" is refused.
        if (link.empty() || link.front() == '/' ||
            std::ranges::any_of(fs::path(link), [](const fs::path& p) { return p == ".."; })) {
          return broken("link pointing outside the folder: " + name + " -> " + link);
        }
        if (auto made = make_folders(target.parent_path()); !made) return made;
        std::error_code error;
        fs::create_symlink(link, target, error);
        if (error) return fail(ErrorKind::Io, "cannot create link " + name);
        break;
      }
      case '1':
        return broken("hard link: " + name);
      default:
        return broken("unsupported entry type: " + name);
    }
  }
  return {};
}

}  // namespace kovra
