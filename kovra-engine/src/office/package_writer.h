// What the three package builders (docx_builder.h, pptx_builder.h, xlsx_builder.h) share: the
// escaping of document text, the vocabulary of Open XML namespaces and relationship types, the
// two common parts every package carries, and the writing of the package as a ZIP archive.
//
// Every XML part a builder writes is UTF-8 and starts with `kXmlDeclaration` directly followed by
// its root element; tags stand without line breaks or blanks between them, attributes in a fixed
// order with double-quoted values; an element without content is an empty-element tag without a
// blank before the slash ("<w:p/>"). Every text taken from a document goes through
// `xml_escape_attr`. So the same input always gives the same bytes.
//
// Stateless functions; safe to call from any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "kovra/error.h"

namespace kovra {

// One file of a package: its path inside the archive (no leading slash) and its bytes. A package
// is an ordered list of entries; the order is the archive order.
struct PackageEntry {
  std::string part_path;
  std::string part_bytes;
};

inline constexpr std::string_view kXmlDeclaration =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// The transitional namespaces of ECMA-376 the builders write.
inline constexpr std::string_view kContentTypesNamespace =
    "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr std::string_view kPackageRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
// Bound to the prefix r; every relationship type is this namespace, a slash and a short name.
inline constexpr std::string_view kOfficeRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kWordprocessingNamespace =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr std::string_view kDrawingNamespace =
    "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr std::string_view kPresentationNamespace =
    "http://schemas.openxmlformats.org/presentationml/2006/main";
inline constexpr std::string_view kSpreadsheetNamespace =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Document text made fit for element content and double-quoted attribute values: control
// characters other than tab and line feed (U+0000..U+0008, U+000B..U+001F, carriage returns
// included, and U+007F..U+009F) are dropped, "&", "<" and ">" are escaped as `xml_escape` does,
// and double quotes become "&quot;". Apostrophes stay. Takes valid UTF-8.
std::string xml_escape_attr(std::string_view text);

// True for the control characters `xml_escape_attr` drops.
constexpr bool is_dropped_control(char32_t c) {
  return (c <= 0x08) || (c >= 0x0B && c <= 0x1F) || (c >= 0x7F && c <= 0x9F);
}

// One <Override> of `[Content_Types].xml`: a part name (with its leading slash) and its type.
struct ContentOverride {
  std::string part_name;
  std::string content_type;
};

// `[Content_Types].xml`: the defaults for "rels" and "xml", then the overrides in order.
std::string content_types_part(std::span<const ContentOverride> overrides);

// One <Relationship> of a relationships part. `type` is the short name after the office
// relationships namespace ("officeDocument", "slide", ...).
struct PartRelationship {
  std::string id;
  std::string type;
  std::string target;
};

// A relationships part holding the relationships in order.
std::string relationships_part(std::span<const PartRelationship> relationships);

// `_rels/.rels`: the one office-document relationship "rId1" to `main_part` (no leading slash).
std::string package_relationships_part(std::string_view main_part);

// The bytes of a ZIP archive holding the entries in order (zip_writer.h: Deflate, stamped
// 1980-01-01 00:00:00, no permissions, no ZIP64), or the writer's error.
Result<std::string> write_zip_package(std::span<const PackageEntry> entries);

}  // namespace kovra
