// Opening a compound file in memory and reading its streams.

#include "legacy/compound_file.h"

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"
#include "legacy/legacy_text.h"
#include "legacy/messages.h"

namespace kovra {
namespace {

constexpr std::string_view kSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::size_t kHeaderBytes = 512;
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::size_t kMaxDifatSectors = 10'000;
constexpr std::size_t kDirEntryBytes = 128;
constexpr std::size_t kMiniSectorBytes = 64;
// Sector numbers above this end a chain (0xFFFFFFFE end of chain, 0xFFFFFFFF free).
constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFD;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;

// The file's sectors, addressed by number; the header takes the place of a sector before the
// first.
class Sectors {
 public:
  Sectors(std::string_view file, std::uint32_t size) : file_(file), size_(size) {}

  // True when sector `n` lies wholly inside the file.
  bool inside(std::uint32_t n) const {
    const std::uint64_t end = (std::uint64_t{n} + 2) * size_;
    return end <= file_.size();
  }
  std::string_view sector(std::uint32_t n) const {
    return file_.substr((std::size_t{n} + 1) * size_, size_);
  }
  // Number of whole sectors after the header.
  std::size_t count() const {
    const std::size_t places = file_.size() / size_;
    return places == 0 ? 0 : places - 1;
  }
  std::uint32_t size() const { return size_; }

 private:
  std::string_view file_;
  std::uint32_t size_;
};

// The 32-bit entries of `bytes`, appended to `out`.
void append_entries(std::string_view bytes, std::vector<std::uint32_t>& out) {
  for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) out.push_back(le_u32_at(bytes, at));
}

// The FAT: the sectors the DIFAT lists, in order. It stops growing once it covers every sector of
// the file, so that a DIFAT that names one sector again and again cannot inflate it, and the DIFAT
// walk stops where its chain loops, so that its time is bounded by the file's size too.
std::vector<std::uint32_t> read_fat(std::string_view file, const Sectors& sectors) {
  std::vector<std::uint32_t> fat;
  const std::size_t needed = sectors.count();
  auto take = [&](std::uint32_t n) {
    if (n >= kEndOfChain || !sectors.inside(n)) return;
    append_entries(sectors.sector(n), fat);
  };
  for (std::size_t i = 0; i < kHeaderDifatEntries && fat.size() < needed; ++i) {
    take(le_u32_at(file, 76 + 4 * i));
  }
  const std::size_t per_difat = sectors.size() / 4 - 1;
  // A DIFAT chain that comes back to a sector would only list the same FAT sectors again.
  std::vector<bool> seen(needed, false);
  std::uint32_t next = le_u32_at(file, 68);
  for (std::size_t read = 0; next <= kMaxRegularSector && read < kMaxDifatSectors &&
                             sectors.inside(next) && fat.size() < needed && !seen[next];
       ++read) {
    seen[next] = true;
    const std::string_view difat = sectors.sector(next);
    for (std::size_t i = 0; i < per_difat && fat.size() < needed; ++i)
      take(le_u32_at(difat, 4 * i));
    next = le_u32_at(difat, 4 * per_difat);
  }
  return fat;
}

// The bytes of the chain that starts at `start`, stopping once at least `limit` bytes are in.
std::string read_chain(const Sectors& sectors, const std::vector<std::uint32_t>& fat,
                       std::uint32_t start, std::uint64_t limit) {
  std::string out;
  if (start >= kEndOfChain) return out;
  std::uint32_t n = start;
  for (std::size_t walked = 0; walked <= fat.size() && out.size() < limit; ++walked) {
    if (!sectors.inside(n)) break;
    out.append(sectors.sector(n));
    if (n >= fat.size()) break;
    n = fat[n];
    if (n > kMaxRegularSector) break;
  }
  return out;
}

DirEntry decode_entry(std::string_view raw, bool wide_sizes) {
  DirEntry entry;
  std::size_t name_bytes = std::min<std::size_t>(le_u16_at(raw, 64), 64);
  name_bytes = name_bytes < 2 ? 0 : name_bytes - 2;
  entry.entry_name = utf16le_to_utf8(raw.substr(0, name_bytes));
  entry.entry_type = static_cast<std::uint8_t>(raw[66]);
  entry.start_sector = le_u32_at(raw, 116);
  entry.stream_size = le_u32_at(raw, 120);
  if (wide_sizes) entry.stream_size |= std::uint64_t{le_u32_at(raw, 124)} << 32;
  return entry;
}

std::string read_mini_chain(const CompoundFile& file, const DirEntry& entry) {
  std::string out;
  if (entry.start_sector >= kEndOfChain) return out;
  std::uint32_t n = entry.start_sector;
  for (std::size_t walked = 0; walked <= file.mini_fat.size(); ++walked) {
    if (out.size() >= entry.stream_size) break;
    const std::uint64_t end = (std::uint64_t{n} + 1) * kMiniSectorBytes;
    if (end > file.mini_stream.size()) break;
    out.append(file.mini_stream, std::size_t{n} * kMiniSectorBytes, kMiniSectorBytes);
    if (n >= file.mini_fat.size()) break;
    n = file.mini_fat[n];
    if (n > kMaxRegularSector) break;
  }
  return out;
}

}  // namespace

Result<CompoundFile> open_compound_file(std::string_view bytes) {
  if (bytes.size() < kHeaderBytes || !bytes.starts_with(kSignature)) {
    return fail(ErrorKind::Format, std::string(legacy_messages::kNotCompoundFile));
  }
  const std::uint16_t shift = le_u16_at(bytes, 30);
  if (shift < 7 || shift > 16) {
    return fail(ErrorKind::Format, std::string(legacy_messages::kHeaderDamaged));
  }
  CompoundFile file;
  file.file_bytes = bytes;
  file.sector_size = std::uint32_t{1} << shift;
  const Sectors sectors(bytes, file.sector_size);
  file.fat = read_fat(bytes, sectors);

  const std::string directory = read_chain(sectors, file.fat, le_u32_at(bytes, 48), UINT64_MAX);
  file.directory.reserve(directory.size() / kDirEntryBytes);
  for (std::size_t at = 0; at + kDirEntryBytes <= directory.size(); at += kDirEntryBytes) {
    file.directory.push_back(
        decode_entry(std::string_view(directory).substr(at, kDirEntryBytes), shift != 9));
  }
  const auto root = std::find_if(file.directory.begin(), file.directory.end(),
                                 [](const DirEntry& e) { return e.entry_type == kCfbRoot; });
  if (root == file.directory.end()) {
    return fail(ErrorKind::Format, std::string(legacy_messages::kDirectoryDamaged));
  }
  append_entries(read_chain(sectors, file.fat, le_u32_at(bytes, 60), UINT64_MAX), file.mini_fat);
  file.mini_stream = read_chain(sectors, file.fat, root->start_sector, root->stream_size);
  if (file.mini_stream.size() > root->stream_size) file.mini_stream.resize(root->stream_size);
  file.mini_cutoff = le_u32_at(bytes, 56);
  return file;
}

Result<std::string> read_cfb_stream(const CompoundFile& file, std::string_view name) {
  const auto entry = std::find_if(
      file.directory.begin(), file.directory.end(),
      [&](const DirEntry& e) { return e.entry_type == kCfbStream && e.entry_name == name; });
  if (entry == file.directory.end()) {
    return fail(ErrorKind::Format,
                std::string(legacy_messages::kMissingStreamPrefix) + std::string(name));
  }
  std::string out;
  if (entry->stream_size < file.mini_cutoff) {
    out = read_mini_chain(file, *entry);
  } else {
    const Sectors sectors(file.file_bytes, file.sector_size);
    out = read_chain(sectors, file.fat, entry->start_sector, entry->stream_size);
  }
  if (out.size() > entry->stream_size) out.resize(entry->stream_size);
  return out;
}

}  // namespace kovra
