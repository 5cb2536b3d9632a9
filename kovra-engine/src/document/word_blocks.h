// The text and table structure of a Word document as plain blocks: what the Word 97-2003 reader
// extracts and the Word package builder writes. No formatting. Plain values.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace kovra {

// One paragraph's characters, without its paragraph mark; line feeds inside become breaks.
struct WordParagraph {
  std::string text;
};

// A table: rows of cell texts; rows may have different numbers of cells.
struct WordTable {
  std::vector<std::vector<std::string>> rows;
};

// One block of a Word document, in document order.
using WordBlock = std::variant<WordParagraph, WordTable>;

}  // namespace kovra
