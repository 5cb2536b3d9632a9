// Compound files (the container of the 97-2003 Office formats) made byte by byte for tests: a
// header, the FAT, the directory, the mini FAT and mini stream, and each stream's sectors, laid
// out in that order, with the layout returned so that a test can break one thing on purpose (a
// looping chain, a lying size, a moved root entry).
//
//   CompoundBytes file = compound_bytes({.streams = {{"WordDocument", word}, {"1Table", table}}});
//   set_u32(file.bytes, file.fat_entry(file.streams[0].start), file.streams[0].start);  // a loop
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovra::testing_support {

struct CompoundStream {
  std::string name;
  std::string data;
  std::uint8_t type = 2;  // 2 stream, 1 storage (data ignored)
};

struct CompoundContent {
  std::vector<CompoundStream> streams;
  std::uint16_t sector_shift = 9;
  std::uint32_t mini_cutoff = 4096;
};

struct CompoundLayout {
  std::string name;
  bool in_mini_stream = false;
  std::uint32_t start = 0xFFFFFFFE;  // first sector (or mini sector)
  std::size_t sectors = 0;           // how many sectors (or mini sectors) it takes
};

struct CompoundBytes {
  std::string bytes;
  std::uint32_t sector_size = 512;
  std::vector<CompoundLayout> streams;  // in the order given
  std::uint32_t directory_start = 0;    // the root entry is directory entry 0

  // Byte offset of sector `n` and of FAT entry `n` (the FAT sectors come first).
  std::size_t sector_offset(std::uint32_t n) const { return (std::size_t{n} + 1) * sector_size; }
  std::size_t fat_entry(std::uint32_t n) const {
    return sector_offset(first_fat_sector + n / (sector_size / 4)) + 4 * (n % (sector_size / 4));
  }
  // Byte offset of directory entry `i` (the directory chain is contiguous).
  std::size_t dir_entry(std::size_t i) const { return sector_offset(directory_start) + 128 * i; }
  std::uint32_t first_fat_sector = 0;
};

inline void set_u16(std::string& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}
inline void set_u32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline std::string u16le(std::uint16_t v) {
  std::string b(2, '\0');
  set_u16(b, 0, v);
  return b;
}
inline std::string u32le(std::uint32_t v) {
  std::string b(4, '\0');
  set_u32(b, 0, v);
  return b;
}

// The UTF-16LE bytes of an ASCII name.
inline std::string ascii_utf16(std::string_view name) {
  std::string out;
  for (char c : name) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

inline CompoundBytes compound_bytes(const CompoundContent& wanted) {
  constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
  CompoundBytes out;
  const std::uint32_t s = std::uint32_t{1} << wanted.sector_shift;
  out.sector_size = s;
  auto pad = [](std::string data, std::size_t unit) {
    data.resize((data.size() + unit - 1) / unit * unit, '\0');
    return data;
  };

  // Small streams go to the mini stream.
  std::string mini_stream;
  std::vector<std::uint32_t> mini_fat;
  for (const CompoundStream& st : wanted.streams) {
    CompoundLayout layout{st.name};
    if (st.type == 2 && st.data.size() < wanted.mini_cutoff && !st.data.empty()) {
      layout.in_mini_stream = true;
      layout.start = static_cast<std::uint32_t>(mini_stream.size() / 64);
      layout.sectors = (st.data.size() + 63) / 64;
      for (std::size_t i = 0; i < layout.sectors; ++i) {
        mini_fat.push_back(i + 1 < layout.sectors ? layout.start + i + 1 : kEnd);
      }
      mini_stream += pad(st.data, 64);
    }
    out.streams.push_back(layout);
  }

  // The chains of regular sectors, in layout order: directory, mini FAT, mini stream, streams.
  std::vector<std::string> chains;
  std::string directory;
  // One 128-byte directory entry, appended to `directory`.
  auto entry = [&](std::string_view name, std::uint8_t type, std::uint32_t start,
                   std::uint64_t size, std::uint32_t child, std::uint32_t right) {
    std::string e(128, '\0');
    const std::string wide = ascii_utf16(name);
    e.replace(0, wide.size(), wide);
    set_u16(e, 64, static_cast<std::uint16_t>(wide.size() + 2));
    e[66] = static_cast<char>(type);
    e[67] = 1;  // black
    set_u32(e, 68, kFree);
    set_u32(e, 72, right);
    set_u32(e, 76, child);
    set_u32(e, 116, start);
    set_u32(e, 120, static_cast<std::uint32_t>(size));
    set_u32(e, 124, static_cast<std::uint32_t>(size >> 32));
    directory += e;
  };
  const std::size_t entries = wanted.streams.size() + 1;
  std::string mini_fat_bytes;
  for (std::uint32_t v : mini_fat) mini_fat_bytes += u32le(v);
  const std::size_t dir_sectors = (entries * 128 + s - 1) / s;
  const std::size_t mini_fat_sectors = (mini_fat_bytes.size() + s - 1) / s;
  const std::size_t mini_stream_sectors = (mini_stream.size() + s - 1) / s;
  std::size_t content = dir_sectors + mini_fat_sectors + mini_stream_sectors;
  for (std::size_t i = 0; i < wanted.streams.size(); ++i) {
    const CompoundStream& st = wanted.streams[i];
    if (st.type == 2 && !out.streams[i].in_mini_stream && !st.data.empty()) {
      out.streams[i].sectors = (st.data.size() + s - 1) / s;
      content += out.streams[i].sectors;
    }
  }
  // The header takes the place of 512 / s - 1 sectors when sectors are smaller than 512 bytes.
  const std::uint32_t reserved = s < 512 ? 512 / s - 1 : 0;
  std::size_t fat_sectors = 1;
  while (fat_sectors * (s / 4) < reserved + fat_sectors + content) ++fat_sectors;
  out.first_fat_sector = reserved;

  std::vector<std::uint32_t> fat(fat_sectors * (s / 4), kFree);
  std::uint32_t next = reserved;
  for (std::size_t i = 0; i < fat_sectors; ++i) fat[next++] = kFatSector;
  auto place = [&](std::size_t count) -> std::uint32_t {
    if (count == 0) return kEnd;
    const std::uint32_t start = next;
    for (std::size_t i = 0; i < count; ++i, ++next) {
      fat[next] = i + 1 < count ? next + 1 : kEnd;
    }
    return start;
  };
  out.directory_start = place(dir_sectors);
  const std::uint32_t mini_fat_start = place(mini_fat_sectors);
  const std::uint32_t mini_stream_start = place(mini_stream_sectors);
  for (std::size_t i = 0; i < wanted.streams.size(); ++i) {
    if (!out.streams[i].in_mini_stream) out.streams[i].start = place(out.streams[i].sectors);
  }

  entry("Root Entry", 5, mini_stream.empty() ? kEnd : mini_stream_start, mini_stream.size(),
        wanted.streams.empty() ? kFree : 1, kFree);
  for (std::size_t i = 0; i < wanted.streams.size(); ++i) {
    const CompoundStream& st = wanted.streams[i];
    entry(st.name, st.type, st.type == 2 ? out.streams[i].start : kEnd,
          st.type == 2 ? st.data.size() : 0, kFree,
          i + 1 < wanted.streams.size() ? static_cast<std::uint32_t>(i + 2) : kFree);
  }

  std::string header(512, '\0');
  header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  set_u16(header, 24, 0x3E);
  set_u16(header, 26, wanted.sector_shift == 12 ? 4 : 3);
  set_u16(header, 28, 0xFFFE);
  set_u16(header, 30, wanted.sector_shift);
  set_u16(header, 32, 6);
  set_u32(header, 44, static_cast<std::uint32_t>(fat_sectors));
  set_u32(header, 48, out.directory_start);
  set_u32(header, 56, wanted.mini_cutoff);
  set_u32(header, 60, mini_fat_start);
  set_u32(header, 64, static_cast<std::uint32_t>(mini_fat_sectors));
  set_u32(header, 68, kEnd);
  for (std::size_t i = 0; i < 109; ++i) {
    set_u32(header, 76 + 4 * i, i < fat_sectors ? reserved + static_cast<std::uint32_t>(i) : kFree);
  }

  std::string file = header;
  file.resize(std::max<std::size_t>(s, 512), '\0');
  // Sector n lives at (n + 1) * s: the reserved places overlap the header.
  auto put = [&](std::uint32_t start, const std::string& data) {
    if (start == kEnd) return;
    const std::string padded = pad(data, s);
    const std::size_t at = (std::size_t{start} + 1) * s;
    if (file.size() < at + padded.size()) file.resize(at + padded.size(), '\0');
    file.replace(at, padded.size(), padded);
  };
  std::string fat_bytes;
  for (std::uint32_t v : fat) fat_bytes += u32le(v);
  put(reserved, fat_bytes);
  put(out.directory_start, directory);
  put(mini_fat_start, mini_fat_bytes);
  put(mini_stream_start, mini_stream);
  for (std::size_t i = 0; i < wanted.streams.size(); ++i) {
    if (!out.streams[i].in_mini_stream && wanted.streams[i].type == 2) {
      put(out.streams[i].start, wanted.streams[i].data);
    }
  }
  out.bytes = std::move(file);
  return out;
}

}  // namespace kovra::testing_support
