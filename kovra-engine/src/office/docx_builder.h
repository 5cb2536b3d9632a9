// The Word package builder: a new, minimal .docx made from blocks of text. Used for Word
// 97-2003 files, which are converted on loading, and for the desensitised copy of a PDF, scan or
// picture, written as a Word document of its text.
//
// The package holds three entries, in this order: `[Content_Types].xml`, `_rels/.rels` and
// `word/document.xml`; no properties, styles, settings, fonts or numbering. The body holds the
// blocks in order, then an A4 portrait section. Each line of a text is a run of its own, lines
// separated by a run holding a break; every table cell holds one paragraph, short rows are filled
// with empty cells, and every table is followed by the empty paragraph "<w:p/>". The Open XML
// reader reads the result like any other Word document.
//
// Stateless; safe to call from any thread. The same blocks always give the same bytes.
#pragma once

#include <string>
#include <vector>

#include "document/word_blocks.h"
#include "kovra/error.h"
#include "office/package_writer.h"

namespace kovra {

// The entries of the package, in archive order.
std::vector<PackageEntry> docx_package(const std::vector<WordBlock>& blocks);

// The bytes of the package (`docx_package` written as a ZIP archive), or the ZIP writer's error.
Result<std::string> build_docx(const std::vector<WordBlock>& blocks);

}  // namespace kovra
