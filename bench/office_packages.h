// Office packages for the document benchmarks, put together through the public writer: a
// `Document` holding only package entries, written with no replacements, is a ZIP archive of
// those entries.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kovra::bench {

// A package of the given entries (name, data), in order.
std::string package(std::vector<std::pair<std::string, std::string>> entries);

// `text` with &, < and > escaped for XML element content.
std::string xml_escaped(std::string_view text);

// A small Word document: one paragraph per line of `text`, each line one run.
std::string word_document(std::string_view text);

}  // namespace kovra::bench
