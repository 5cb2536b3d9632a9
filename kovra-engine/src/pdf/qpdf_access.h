// The PDF object parser as the readers of files without the PDF library use it: opening a file
// held in memory, stream data within a size cap, and the filters a stream names. Wraps qpdf;
// its exceptions end here and never reach a caller.
//
// A `QPDF` reads from the caller's bytes without copying them: the bytes must outlive it. One
// `QPDF` belongs to one thread at a time; separate ones may be used on separate threads.
#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>
#include <string_view>
#include <vector>

namespace kovra {

// Why a file could not be opened.
enum class QpdfOpenFailure {
  Damaged,     // not a PDF, or one whose structure cannot be recovered
  Encryption,  // encrypted in a way the parser does not support
  Password,    // encrypted, and the empty password does not open it
};

struct QpdfOpenError {
  QpdfOpenFailure failure = QpdfOpenFailure::Damaged;
  std::string detail;  // the parser's own text
};

// Parses `bytes` (which must outlive the answer), decrypting with the empty password when the
// file is encrypted. Damaged cross-reference tables are rebuilt where the parser can; warnings
// are not printed.
std::expected<std::unique_ptr<QPDF>, QpdfOpenError> open_pdf_objects(std::string_view bytes);

// The filter names of a stream dictionary, in order: its /Filter as one name or an array of
// names (entries that are not names are left out); empty when there is none.
std::vector<std::string> stream_filters(QPDFObjectHandle dict);

// The stream's stored bytes, not filter-decoded; none when they cannot be read.
std::optional<std::string> raw_stream_bytes(QPDFObjectHandle stream);

// The stream's content with its filters decoded (all but the lossy image codecs), cut at `limit`
// bytes; none when a filter is unknown or fails before `limit` bytes came out. With
// `keep_filters` > 0, that many filters at the end of the list stay undecoded (the data of a JPEG
// stored behind a compression filter, say).
std::optional<std::string> decoded_stream_bytes(QPDFObjectHandle stream, std::size_t limit,
                                                std::size_t keep_filters = 0);

}  // namespace kovra
