/*
 * Builds the XML parts common to new Office packages by joining strings, and packs finished parts
 * into a ZIP archive. Lists are written in the order given, so equal input gives equal parts. Only
 * `xml_escape_attr` escapes anything; the part builders insert their strings as they are, so
 * callers must pass values already fit for a double-quoted attribute.
 */
#include "office/package_writer.h"

#include "kovra/text.h"
#include "office/xml_text.h"
#include "zip/zip_writer.h"

namespace kovra {

std::string xml_escape_attr(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    // `n` is the byte length of the character at `i`, so a multi-byte character is kept or dropped
    // whole.
    const std::size_t n = decode_at(text, i, c);
    if (!is_dropped_control(c)) kept.append(text.substr(i, n));
    i += n;
  }
  // Quotes are replaced after this step; done earlier, the ampersand of "&quot;" would itself be
  // escaped.
  const std::string escaped = xml_escape(kept);
  std::string out;
  out.reserve(escaped.size());
  for (const char c : escaped) {
    if (c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
  return out;
}

std::string content_types_part(std::span<const ContentOverride> overrides) {
  std::string xml(kXmlDeclaration);
  xml += "<Types xmlns=\"";
  xml += kContentTypesNamespace;
  xml +=
      "\"><Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
  for (const ContentOverride& o : overrides) {
    xml += "<Override PartName=\"" + o.part_name + "\" ContentType=\"" + o.content_type + "\"/>";
  }
  xml += "</Types>";
  return xml;
}

std::string relationships_part(std::span<const PartRelationship> relationships) {
  std::string xml(kXmlDeclaration);
  xml += "<Relationships xmlns=\"";
  xml += kPackageRelationshipsNamespace;
  xml += "\">";
  for (const PartRelationship& r : relationships) {
    xml += "<Relationship Id=\"" + r.id + "\" Type=\"";
    // The type "slide" becomes the namespace followed by "/slide".
    xml += kOfficeRelationshipsNamespace;
    xml += "/" + r.type + "\" Target=\"" + r.target + "\"/>";
  }
  xml += "</Relationships>";
  return xml;
}

std::string package_relationships_part(std::string_view main_part) {
  const PartRelationship main{"rId1", "officeDocument", std::string(main_part)};
  return relationships_part(std::span(&main, 1));
}

Result<std::string> write_zip_package(std::span<const PackageEntry> entries) {
  ZipWriter zip;
  for (const PackageEntry& entry : entries) {
    // The first entry that cannot be added ends the write, and no partial archive is returned.
    if (Result<void> added = zip.add(entry.part_path, entry.part_bytes); !added) {
      return fail(added.error());
    }
  }
  return std::move(zip).finish();
}

}  // namespace kovra
