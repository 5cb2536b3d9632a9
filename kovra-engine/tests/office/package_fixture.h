// Packages made in a test: entries written with the package writer, read back with the Open XML
// reader, and the entries of a written file listed again.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kovra/documents.h"
#include "office/ooxml_reader.h"
#include "office/package_writer.h"
#include "zip/zip_reader.h"

namespace kovra::testing_support {

inline std::string package_bytes(const std::vector<PackageEntry>& entries) {
  Result<std::string> bytes = write_zip_package(entries);
  EXPECT_TRUE(bytes) << bytes.error().display();
  return bytes.value_or(std::string());
}

// The document the reader makes of a package with these entries.
inline Document read_package(FileKind kind, const std::vector<PackageEntry>& entries) {
  Result<Document> doc = read_ooxml(kind, package_bytes(entries));
  EXPECT_TRUE(doc) << doc.error().display();
  return doc ? std::move(*doc) : Document{};
}

// The entries of a written package, in archive order.
inline std::vector<PackageEntry> package_entries(std::string_view bytes) {
  std::vector<PackageEntry> entries;
  Result<ZipReader> zip = ZipReader::open(bytes);
  EXPECT_TRUE(zip) << zip.error().display();
  if (!zip) return entries;
  for (std::size_t i = 0; i < zip->entry_count(); ++i) {
    Result<ZipEntry> entry = zip->read(i);
    EXPECT_TRUE(entry) << entry.error().display();
    if (entry) entries.push_back({std::move(entry->name), std::move(entry->data)});
  }
  return entries;
}

// The bytes of the entry `name` of a written package; a failure when there is none.
inline std::string package_entry(std::string_view bytes, std::string_view name) {
  for (PackageEntry& e : package_entries(bytes)) {
    if (e.part_path == name) return std::move(e.part_bytes);
  }
  ADD_FAILURE() << "no entry " << name;
  return {};
}

// A Word main document whose body holds `body` (paragraphs, runs, tables as written).
inline std::string word_document(std::string_view body) {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
         R"(<w:body>)" +
         std::string(body) + "</w:body></w:document>";
}

}  // namespace kovra::testing_support
