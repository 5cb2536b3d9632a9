// Reading the text of a Word 97-2003 document (.doc): its paragraphs and tables, in the order of
// its piece table, and nothing else (no formatting, styles, pictures, lists or sections). Every
// piece is read, so the text of footnotes, headers, footers, comments and text boxes follows the
// main text as further paragraphs. Loading hands the blocks to the Word package builder and reads
// the new package like any .docx.
//
//   Result<std::vector<WordBlock>> blocks = read_word97(bytes);
//
// Field instructions (a hyperlink's target, a page number's code) never reach the text, only the
// field's result does; a field nested in another field's instructions goes with them, result and
// all. Bounded: every offset is checked against its stream, and the pieces
// together may not hold more text than the document stream could (pieces of a real document never
// overlap), so a file whose pieces all point at one large range fails instead of growing the text
// without bound. Stateless; safe to call from any thread.
#pragma once

#include <string_view>
#include <vector>

#include "document/word_blocks.h"
#include "kovra/error.h"

namespace kovra {

// The blocks of the .doc file held in `bytes` (possibly none). Fails (`ErrorKind::Format`) with
// the compound file reader's errors; "文件里缺少 {}" for a missing WordDocument, 0Table or 1Table
// stream; "不是有效的 Word 97-2003 文件"; "文件设置了打开密码，请先在 Word 里取消密码" for an
// encrypted document; "文件结构不完整" when a field, the piece table or a piece's text lies
// outside its stream (or the pieces add up to more text than the stream holds); and "Word 文件的
// 片段表无法识别" when the piece table cannot be found. No partial result on failure.
Result<std::vector<WordBlock>> read_word97(std::string_view bytes);

// The blocks of the text of a document's pieces, joined: field instructions and the control
// characters that carry no text dropped, breaks made paragraph ends, cell and row marks made
// tables. The second half of `read_word97`, on its own for tests.
std::vector<WordBlock> word_blocks_from_text(std::u32string_view text);

}  // namespace kovra
