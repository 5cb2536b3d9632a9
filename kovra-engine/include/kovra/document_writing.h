// kovra/document_writing.h: writing a loaded document back out, desensitised or restored.
//
// Once the user has confirmed the items of a `Document` (kovra/documents.h), `redact_document`
// writes a copy of the file in which each item is replaced by its placeholder from the session;
// `restore_document` writes a copy in which every placeholder the session knows is replaced by its
// original. Both make a list of `Replacement`s over the document's text and hand it to
// `write_document`, which puts them into the file's own structure:
//   - Word, Excel, PowerPoint (also 97-2003 files, converted on loading): the same Open XML
//     package, entry for entry, with the replacements in the text runs of Word and PowerPoint
//     parts and in the cells of Excel sheets (a rewritten cell becomes an inline-string cell);
//     every XML entry has its metadata scrubbed (authors, editors, company, dates, comment
//     authors) and its link texts rewritten (field codes, tooltips, external link targets), and
//     the package's thumbnail picture is replaced by a blank picture of the same format;
//   - plain text: the text with the replacements, as UTF-8;
//   - PDF, scan, picture: a new Word document of the text, one paragraph per line.
//
//   std::lock_guard lock(session_mutex);                 // the caller holds the session
//   Result<RedactedDocument> out = redact_document(doc, confirmed_spans, session);
//   if (!out) return fail(out.error());                  // only the ZIP writer fails
//   Result<void> saved = save_document_copy(source_path, chosen_path, out->bytes);
//   ...
//   Result<RestoredDocument> back = restore_document(returned_doc, session);
//   if (back && back->count == 0) { /* nothing to restore: the caller says so */ }
//
// The document is only read: one `Document` can be written any number of times. Writing runs on
// the caller's thread with the session lock held (redacting records placeholders in it; restoring
// only reads it) and keeps no state between calls. The output is deterministic: the same document,
// spans and session give the same bytes (every ZIP entry is stamped 1980-01-01 00:00:00).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "kovra/documents.h"
#include "kovra/error.h"
#include "kovra/kinds.h"
#include "kovra/masking.h"

namespace kovra {

// One change to a document's text: the characters [start, end) (code points, end exclusive) are
// replaced by `text`. A replacement list is sorted by `start`, no two replacements overlap and
// every `end` is at most the text's length; `write_document` refuses any other list.
struct Replacement {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string text;

  friend bool operator==(const Replacement&, const Replacement&) = default;
};

// What happens to the texts of links, field codes and tooltips, which the document's text does
// not cover: takes such a text (valid UTF-8) and answers its new form (the same text when nothing
// changes).
using LinkTransform = std::function<std::string(std::string_view)>;

// The text with the replacements applied: the characters before the first one, its text, the
// characters up to the next one, and so on. The list must be well-formed (see `Replacement`).
std::string apply_replacements(std::string_view text, std::span<const Replacement> replacements);

// The bytes of the new file in the document's own format (see above), with `link_transform`
// applied to link texts of Office packages. A replacement's text goes into the first mapped piece
// (run or cell) it overlaps and the characters it covers in later pieces are removed; a
// replacement over characters that map to no piece (the tabs and line feeds between cells and
// paragraphs) changes nothing in a package. Fails with the ZIP writer's error, or with
// `kWriteInternalError` for a replacement list or document that breaks its invariants. No partial
// output.
Result<std::string> write_document(const Document& document,
                                   std::span<const Replacement> replacements,
                                   const LinkTransform& link_transform);

// A desensitised copy: the file's bytes and the document's text with the replacements applied.
struct RedactedDocument {
  std::string bytes;
  std::string text;
};

// Writes `document` with every confirmed span replaced. Spans are taken in order of `start`
// (stably); a span that starts before the end of the one taken before it, or reaches beyond the
// text, is skipped. Each span is cut at tabs, line feeds and carriage returns, and each piece
// trimmed of white space; every non-empty piece is replaced by `placeholder_for(session, kind,
// piece)`, so new placeholders are numbered in text order. Link texts are rewritten with
// `transform_link_text`: the replaced originals of two or more characters, longest first, and
// the phone, landline, identity-card, bank-card, passport and e-mail items the rule detector finds
// in them. Placeholders recorded in the session stay there even when writing fails.
Result<RedactedDocument> redact_document(const Document& document, std::span<const Span> spans,
                                         MaskSession& session);

// A restored copy: the file's bytes and how many placeholders of the text were replaced.
struct RestoredDocument {
  std::string bytes;
  std::size_t count = 0;
};

// Writes `document` with every placeholder of its text that the session's mapping table knows
// replaced by its original. Placeholders are recognised loosely, as `restore_text` does: "[",
// "【" or "［", optional white space, a label of Han characters and ASCII letters, optional white
// space, digits, optional white space, "]", "】" or "］"; the key looked up is "[" + label + digits
// as written + "]" ([人名 1] and 【人名1】 find [人名1]; [人名01] does not). Unknown placeholders
// stay. Link texts are restored with `restore_text`; those are not counted. A count of 0 still
// writes the file; the caller decides what to tell the user.
Result<RestoredDocument> restore_document(const Document& document, const MaskSession& session);

// Writes a copy's bytes to `target` (atomically, kovra/files.h), but never over the file it was
// made from: when `target` is the same file as `source` (the same device and inode: also through
// a link, another spelling of the path or a hard link) it fails with `kCannotOverwriteSource` and
// writes nothing. Other failures are the `Io` errors of writing.
// True when writing `target` would replace `source`: both name one file on disk (the same device
// and inode, through any spelling of the path, a link or a hard link), or, when either cannot be
// examined, the two paths are the same once normalised. A caller checks this before it records
// anything for a copy; `save_document_copy` checks it again when it writes.
bool would_replace_source(const std::filesystem::path& source, const std::filesystem::path& target);

Result<void> save_document_copy(const std::filesystem::path& source,
                                const std::filesystem::path& target, std::string_view bytes);

// The error of a copy that would replace its source.
inline constexpr std::string_view kCannotOverwriteSource = "不能覆盖原文件，请换一个文件名";
// The error of a write whose replacements or document are not well-formed.
inline constexpr std::string_view kWriteInternalError = "写出文件时出现内部错误";

}  // namespace kovra
