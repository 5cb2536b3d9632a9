// Opening a file for review: loading it into the application state's one open document and
// describing it to the page, and the two small tables every written copy relies on (the kind
// labels and the extension of a copy).
//
//   std::expected<DocInfo, std::string> info = open_document(state, events, chosen_path);
//   if (!info) return std::unexpected(info.error());   // the long form of the load error
//
// `open_document` loads under the engine lock (the recognition engine is borrowed from it) and
// takes the open-document lock only after releasing the engine; a failed load leaves the open
// document as it was. Called from command tasks, never from the window's main thread.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "kovra/documents.h"
#include "platform/services.h"
#include "records/records.h"

namespace kovra {

// "Word", "Excel", "PowerPoint", "文本", "PDF" or "图片".
std::string_view file_kind_label(FileKind kind);

// The extension a copy of a document of `kind` is written with when it keeps no extension of its
// own: docx, xlsx, pptx, txt, docx (PDF) and docx (picture).
std::string_view kind_export_extension(FileKind kind);

// The extension of a copy of `document` read from `source`, without a dot: the source's own
// extension as written (letter case included) when the document was not converted and the
// extension is valid text; the kind's export extension otherwise.
std::string export_extension(const std::filesystem::path& source, const Document& document);

// What the page receives for `document` opened from `path`. `export_ext` is the kind's export
// extension.
DocInfo make_doc_info(const std::filesystem::path& path, const Document& document);

// Loads the file at `path` (only a regular file is read: a device or pipe is refused without
// blocking), makes it the open document and answers its description. While a scan is recognised,
// `events` receives "ocr-progress" [page, pages] before each page. A failure answers the error's
// long form and changes nothing.
std::expected<DocInfo, std::string> open_document(AppState& state, EventSink& events,
                                                  const std::filesystem::path& path);

}  // namespace kovra
