// Office packages for the document benchmarks.
#include "office_packages.h"

#include "kovra/document_writing.h"

namespace kovra::bench {

// The entries are taken by value so that names and bytes can be moved into the document. Both
// lists grow together: the name at index i belongs to the data at index i.
std::string package(std::vector<std::pair<std::string, std::string>> entries) {
  Document doc;
  doc.kind = FileKind::Word;
  for (auto& [name, data] : entries) {
    doc.entry_names.push_back(std::move(name));
    doc.entry_data.push_back(std::move(data));
  }
  const LinkTransform keep_links = [](std::string_view text) { return std::string(text); };
  return write_document(doc, {}, keep_links).value();
}

// Each character of the input is looked at once, so the & of an inserted entity is not escaped
// again: "a<b&c" becomes "a&lt;b&amp;c".
std::string xml_escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

std::string word_document(std::string_view text) {
  std::string body;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t feed = text.find('\n', from);
    // A last line without a line feed ends at the end of the text. "a\n\nb" gives three
    // paragraphs, the middle one empty, while "a\n" gives just one, because from then equals the
    // size and the loop stops.
    if (feed == std::string_view::npos) feed = text.size();
    body += "<w:p><w:r><w:t>" + xml_escaped(text.substr(from, feed - from)) + "</w:t></w:r></w:p>";
    from = feed + 1;
  }
  const std::string document =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="http://)"
      R"(schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" +
      body + "<w:sectPr/></w:body></w:document>";
  return package(
      {{"[Content_Types].xml",
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.)"
        R"(openxmlformats.org/package/2006/content-types"><Default Extension="rels" )"
        R"(ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default )"
        R"(Extension="xml" ContentType="application/xml"/></Types>)"},
       {"word/document.xml", document}});
}

}  // namespace kovra::bench
