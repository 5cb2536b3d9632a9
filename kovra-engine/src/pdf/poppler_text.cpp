// Extracting a PDF's text with poppler.

#include "pdf/poppler_text.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <exception>
#include <memory>
#include <vector>

#include "pdf/repair_messages.h"

namespace kovra {
namespace {

// poppler reports its messages through one process-wide function; each thread collects those of
// its own extraction.
thread_local std::string* message_sink = nullptr;

// The size is tested before appending, so the text can pass 4096: with 4000 characters held, a
// message of 500 is still added whole, and the ones after it are dropped.
void collect_message(const std::string& message, void* /*closure*/) {
  if (message_sink != nullptr && message_sink->size() < 4096) {
    if (!message_sink->empty()) *message_sink += "; ";
    *message_sink += message;
  }
}

// The static's initialiser runs once even when several threads arrive together.
void route_messages_once() {
  static const bool routed = [] {
    poppler::set_debug_error_function(collect_message, nullptr);
    return true;
  }();
  (void)routed;
}

// The destructor resets the sink to null rather than to an earlier one, so scopes on the same
// thread must not be nested.
class MessageScope {
 public:
  explicit MessageScope(std::string& sink) { message_sink = &sink; }
  ~MessageScope() { message_sink = nullptr; }
  MessageScope(const MessageScope&) = delete;
  MessageScope& operator=(const MessageScope&) = delete;
};

}  // namespace

ExtractedText extract_pdf_text(std::string_view pdf_bytes) {
  route_messages_once();
  ExtractedText result;
  // Declared before `scope`, so the sink pointer is cleared before the string is destroyed.
  std::string messages;
  MessageScope scope(messages);
  // poppler takes the length as an `int`; the check keeps the cast below from changing the value.
  if (pdf_bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    result.status = ExtractedText::Status::Failed;
    result.error = pdf_repair_messages::kExtractorFileTooLarge;
    return result;
  }
  try {
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_raw_data(
        pdf_bytes.data(), static_cast<int>(pdf_bytes.size())));
    // A locked document still needs a password, so it is reported as one that cannot be opened.
    if (!doc || doc->is_locked()) {
      result.status = ExtractedText::Status::Failed;
      result.error =
          messages.empty() ? std::string(pdf_repair_messages::kExtractorCannotOpen) : messages;
      return result;
    }
    for (int i = 0; i < doc->pages(); ++i) {
      std::unique_ptr<poppler::page> page(doc->create_page(i));
      if (page) {
        const std::vector<char> utf8 =
            page->text(poppler::rectf(), poppler::page::physical_layout).to_utf8();
        result.text.append(utf8.begin(), utf8.end());
      }
      // Added even when the page could not be created, so the page separators stay in step with
      // the page count.
      result.text += '\n';
    }
  } catch (const std::exception& e) {
    result.status = ExtractedText::Status::Aborted;
    result.error = e.what();
    // Pages read before the exception are dropped, so an aborted result carries no partial text.
    result.text.clear();
  }
  return result;
}

}  // namespace kovra
