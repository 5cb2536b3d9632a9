// Loading the open document and describing it.
#include "app/document_opening.h"

#include <optional>
#include <utility>

#include "kovra/document_loading.h"
#include "kovra/json_record.h"
#include "kovra/page_views.h"
#include "kovra/text.h"

namespace kovra {
namespace {

// The path's last component as text; none when it is missing or not valid UTF-8.
std::optional<std::string> valid_text(const std::filesystem::path& part) {
  std::string text = part.string();
  if (text.empty() || !utf8_valid(text)) return std::nullopt;
  return text;
}

// The page sizes as [width, height] pairs.
std::vector<std::pair<float, float>> page_size_pairs(const Document& document) {
  std::vector<std::pair<float, float>> pages;
  for (const PageSize& size : page_sizes(document)) pages.emplace_back(size.width, size.height);
  return pages;
}

}  // namespace

std::string_view file_kind_label(FileKind kind) {
  switch (kind) {
    case FileKind::Word:
      return "Word";
    case FileKind::Excel:
      return "Excel";
    case FileKind::PowerPoint:
      return "PowerPoint";
    case FileKind::Text:
      return "文本";
    case FileKind::Pdf:
      return "PDF";
    case FileKind::Image:
      return "图片";
  }
  // Reached only for a value outside the listed kinds. Leaving out a default case lets a compiler
  // with enum warnings point out a kind added later.
  return "文本";
}

std::string_view kind_export_extension(FileKind kind) {
  switch (kind) {
    case FileKind::Word:
      return "docx";
    case FileKind::Excel:
      return "xlsx";
    case FileKind::PowerPoint:
      return "pptx";
    case FileKind::Text:
      return "txt";
    case FileKind::Pdf:
    case FileKind::Image:
      return "docx";
  }
  return "docx";
}

std::string export_extension(const std::filesystem::path& source, const Document& document) {
  // A converted document no longer has the format its source's extension names, so that extension
  // is passed over.
  if (!document.converted_from) {
    std::string extension = source.extension().string();
    // The size includes the dot: "Report.XLSX" gives ".XLSX" and so "XLSX", while "notes." gives
    // just "." and falls through to the kind's table, as does a name without an extension.
    if (extension.size() > 1 && utf8_valid(extension)) return extension.substr(1);
  }
  return std::string(kind_export_extension(document.kind));
}

// Copies the text instead of taking it, so the caller can still store the document afterwards. A
// file name that is not valid UTF-8 becomes an empty name.
DocInfo make_doc_info(const std::filesystem::path& path, const Document& document) {
  return DocInfo{
      .name = valid_text(path.filename()).value_or(""),
      .kind = std::string(file_kind_label(document.kind)),
      .text = document.text,
      .converted_from = document.converted_from,
      .export_ext = std::string(kind_export_extension(document.kind)),
      .ocr = document.has_ocr(),
      .redactable = document.ocr != nullptr || document.pdf != nullptr,
      .pages = page_size_pairs(document),
  };
}

std::expected<DocInfo, std::string> open_document(AppState& state, EventSink& events,
                                                  const std::filesystem::path& path) {
  Result<Document> loaded = [&] {
    Locked<Engine> engine = state.lock_engine();
    // Runs during the load with the engine lock held, so a sink must not wait here for work that
    // needs the engine. A done of 2 and a total of 12 are sent as [2,12].
    const ProgressFn progress = [&events](std::size_t done, std::size_t total) {
      OrderedJson payload = OrderedJson::array({done, total});
      events.emit("ocr-progress", write_compact(payload));
    };
    return load_document(path, engine->ocr.get(), progress);
  }();
  if (!loaded) return std::unexpected(loaded.error().display());
  // Must stay ahead of the move below, which hands the document's text and page data over to the
  // open document. It also keeps the copying outside the open-document lock.
  DocInfo info = make_doc_info(path, *loaded);
  Locked<std::optional<OpenDocument>> open = state.lock_open_document();
  *open = OpenDocument{path, std::move(*loaded)};
  return info;
}

}  // namespace kovra
