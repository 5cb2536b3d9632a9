// Reading a ZIP archive in memory through libzip, within size caps.

#include "zip/zip_reader.h"

#include <zip.h>

#include <algorithm>
#include <utility>

#include "kovra/text.h"
#include "zip/messages.h"

namespace kovra {
namespace {

// Bytes are taken in steps of this size, so an entry can pass its budget by at most 64 KiB before
// `read` notices.
constexpr std::size_t kReadChunk = std::size_t{64} << 10;

// A libzip error structure that is always released.
class ZipError {
 public:
  ZipError() { zip_error_init(&error_); }
  ~ZipError() { zip_error_fini(&error_); }
  ZipError(const ZipError&) = delete;
  ZipError& operator=(const ZipError&) = delete;

  zip_error_t* get() { return &error_; }
  // The library's text belongs to the error structure, so it is copied into a string that outlives
  // it.
  std::string text() { return zip_error_strerror(&error_); }

 private:
  zip_error_t error_;
};

struct FileClose {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipFile = std::unique_ptr<zip_file_t, FileClose>;

std::unexpected<Error> too_large() {
  return fail(ErrorKind::Plain, std::string(zip_messages::kTooLargeToRead));
}

// The error for an entry the library cannot read, by the library's error code.
std::unexpected<Error> unreadable(const std::string& name, zip_error_t* error) {
  // Codes without a case below keep this text, a CRC mismatch among them.
  std::string_view what = zip_messages::kEntryDamaged;
  switch (zip_error_code_zip(error)) {
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
      what = zip_messages::kEntryEncrypted;
      break;
    case ZIP_ER_COMPNOTSUPP:
      what = zip_messages::kEntryMethodUnsupported;
      break;
    default:
      break;
  }
  return fail(Error{ErrorKind::Format, name + std::string(what), {zip_error_strerror(error)}});
}

}  // namespace

// Discarding closes the archive without trying to write anything back, and releases the source it
// was opened from.
void ZipReader::Discard::operator()(zip* archive) const { zip_discard(archive); }

ZipReader::ZipReader(std::unique_ptr<zip, Discard> archive, std::size_t entry_count,
                     const ZipLimits& limits)
    : archive_(std::move(archive)), entry_count_(entry_count), limits_(limits) {}
// The moved-from reader keeps its entry count but loses its archive, so it must not be read from
// again.
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;
ZipReader::~ZipReader() = default;

Result<ZipReader> ZipReader::open(std::string_view bytes, const ZipLimits& limits) {
  ZipError error;
  // Shorter than the end record every archive closes with (the library would take empty bytes
  // for an empty archive).
  constexpr std::size_t kEndRecordBytes = 22;
  if (bytes.size() < kEndRecordBytes) {
    zip_error_set(error.get(), ZIP_ER_NOZIP, 0);
    return fail(ErrorKind::Format, error.text());
  }
  // The 0 tells libzip not to free the bytes, which stay the caller's. Once the open below
  // succeeds, the archive owns the source.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, error.get());
  if (source == nullptr) return fail(ErrorKind::Format, error.text());
  std::unique_ptr<zip, Discard> archive(zip_open_from_source(source, ZIP_RDONLY, error.get()));
  if (!archive) {
    zip_source_free(source);  // still ours when the open failed
    return fail(ErrorKind::Format, error.text());
  }
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  // The sign is tested before the cast, since -1 would otherwise turn into a huge count.
  if (count < 0) return fail(ErrorKind::Format, zip_strerror(archive.get()));
  if (static_cast<std::uint64_t>(count) > limits.max_entries) {
    return fail(ErrorKind::Plain, std::string(zip_messages::kTooManyEntriesToRead));
  }
  return ZipReader(std::move(archive), static_cast<std::size_t>(count), limits);
}

Result<ZipEntry> ZipReader::read(std::size_t index) {
  zip* archive = archive_.get();
  const auto at = static_cast<zip_uint64_t>(index);
  ZipEntry entry;
  const char* name = zip_get_name(archive, at, ZIP_FL_ENC_GUESS);
  if (name == nullptr) return fail(ErrorKind::Format, zip_strerror(archive));
  entry.name = utf8_repair(name);

  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, at, 0, &stat) != 0) {
    return unreadable(entry.name, zip_get_error(archive));
  }
  // Only the two methods Office writes are decoded, whatever else the library could do.
  if ((stat.valid & ZIP_STAT_COMP_METHOD) != 0 && stat.comp_method != ZIP_CM_STORE &&
      stat.comp_method != ZIP_CM_DEFLATE) {
    // The library has not failed at this point, so its error is built by hand to give the entry
    // the same kind of report as a real failure.
    ZipError unsupported;
    zip_error_set(unsupported.get(), ZIP_ER_COMPNOTSUPP, 0);
    return unreadable(entry.name, unsupported.get());
  }
  // The subtraction cannot wrap: an entry is added to the total only after it has fitted this
  // budget. With the default limits and 900 MiB already read, 124 MiB remain, which is then
  // tighter than the 256 MiB for one entry.
  const std::uint64_t budget =
      std::min(limits_.max_entry_bytes, limits_.max_total_bytes - total_bytes_);
  const bool sized = (stat.valid & ZIP_STAT_SIZE) != 0;
  const bool comp_sized = (stat.valid & ZIP_STAT_COMP_SIZE) != 0;
  // With the defaults, 10 MiB from 10 KiB is a ratio of 1024 and is refused, while an entry of 1
  // MiB or less is not measured. Taking at least 1 as the divisor covers a compressed size of 0.
  auto beyond_ratio = [&](std::uint64_t size) {
    return comp_sized && size > limits_.ratio_floor &&
           size / std::max<std::uint64_t>(stat.comp_size, 1) > limits_.max_ratio;
  };
  // This has to come before the reserve below, which allocates by the declared size.
  if (sized && (stat.size > budget || beyond_ratio(stat.size))) return too_large();

  ZipFile file(zip_fopen_index(archive, at, 0));
  if (!file) return unreadable(entry.name, zip_get_error(archive));
  // The extra chunk is room for the last pass, which enlarges the buffer once more only to learn
  // that the data has ended.
  if (sized) entry.data.reserve(static_cast<std::size_t>(stat.size) + kReadChunk);
  // Reading goes on until the library answers 0, not until the declared size is reached, because
  // the CRC is compared at the end of the data.
  for (;;) {
    const std::size_t have = entry.data.size();
    entry.data.resize(have + kReadChunk);
    const zip_int64_t n = zip_fread(file.get(), entry.data.data() + have, kReadChunk);
    if (n < 0) return unreadable(entry.name, zip_file_get_error(file.get()));
    // Cuts the buffer back to what was really produced, so the size checked below and the next
    // write position are exact.
    entry.data.resize(have + static_cast<std::size_t>(n));
    if (n == 0) break;
    if (entry.data.size() > budget || beyond_ratio(entry.data.size())) return too_large();
  }
  // Failed reads return earlier and add nothing; reading the same entry twice counts it twice.
  total_bytes_ += entry.data.size();
  return entry;
}

}  // namespace kovra
