// The PDF object parser behind the readers of files without the PDF library.

#include "pdf/qpdf_access.h"

#include <qpdf/Constants.h>

#include <exception>
#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFExc.hh>

namespace kovra {
namespace {

// Opens PDFs held in memory with qpdf, sorts the failures into password, encryption and damage,
// and reads stream data stored or decoded. Decoding pipes into a sink that throws once its cap is
// reached, and the function that started the pipe turns this into an ordinary, shortened result.
// Encryption is recognised by words in the parser's message, searched without their first letter
// so that a capital makes no difference.
bool mentions_encryption(std::string_view text) {
  return text.find("ncrypt") != std::string_view::npos ||
         text.find("assword") != std::string_view::npos;
}

// Collects what a stream yields up to a cap, then stops the decoding by throwing.
class CappedSink : public Pipeline {
 public:
  // Not derived from `std::exception`, so a handler for that type does not catch it.
  struct Full {};

  explicit CappedSink(std::size_t limit) : Pipeline("kovra capped sink", nullptr), limit_(limit) {}

  // With a limit of 10 and 7 bytes held, a write of 5 keeps 3 and throws. A write of exactly 3
  // throws too, so content that just fits also ends as full.
  void write(unsigned char const* data, size_t len) override {
    const std::size_t room = limit_ - bytes_.size();
    bytes_.append(reinterpret_cast<const char*>(data), std::min(room, len));
    if (len >= room && bytes_.size() == limit_) {
      full_ = true;
      throw Full{};
    }
  }
  void finish() override {}

  // Lets the caller recognise a reached cap even when a different exception, or a plain failure,
  // comes out of the pipe.
  bool full() const { return full_; }
  // Moves the bytes out, so the sink is finished with afterwards.
  std::string take() { return std::move(bytes_); }

 private:
  std::size_t limit_;
  std::string bytes_;
  bool full_ = false;
};

}  // namespace

std::expected<std::unique_ptr<QPDF>, QpdfOpenError> open_pdf_objects(std::string_view bytes) {
  auto pdf = std::make_unique<QPDF>();
  try {
    pdf->setSuppressWarnings(true);
    pdf->processMemoryFile("document", bytes.data(), bytes.size(), "");
    return pdf;
  } catch (const QPDFExc& e) {
    const std::string detail = e.what();
    // The error code settles the password case first; the search for words sorts what remains.
    if (e.getErrorCode() == qpdf_e_password) {
      return std::unexpected(QpdfOpenError{QpdfOpenFailure::Password, detail});
    }
    const QpdfOpenFailure failure =
        mentions_encryption(detail) ? QpdfOpenFailure::Encryption : QpdfOpenFailure::Damaged;
    return std::unexpected(QpdfOpenError{failure, detail});
  } catch (const std::exception& e) {
    const std::string detail = e.what();
    return std::unexpected(QpdfOpenError{
        mentions_encryption(detail) ? QpdfOpenFailure::Encryption : QpdfOpenFailure::Damaged,
        detail});
  }
}

// An exception part way ends the search quietly, and the names gathered so far are still returned.
std::vector<std::string> stream_filters(QPDFObjectHandle dict) {
  std::vector<std::string> names;
  try {
    QPDFObjectHandle filter = dict.getKey("/Filter");
    if (filter.isName()) {
      names.push_back(filter.getName());
    } else if (filter.isArray()) {
      for (QPDFObjectHandle item : filter.aitems()) {
        if (item.isName()) names.push_back(item.getName());
      }
    }
  } catch (const std::exception&) {
  }
  return names;
}

std::optional<std::string> raw_stream_bytes(QPDFObjectHandle stream) {
  try {
    const std::shared_ptr<Buffer> data = stream.getRawStreamData();
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::string> decoded_stream_bytes(QPDFObjectHandle stream, std::size_t limit,
                                                std::size_t keep_filters) {
  CappedSink sink(limit);
  try {
    QPDFObjectHandle source = stream;
    if (keep_filters > 0) {
      // A stand-in stream with the same stored bytes and only the filters to decode.
      QPDFObjectHandle dict = stream.getDict().shallowCopy();
      QPDFObjectHandle filters = dict.getKey("/Filter");
      QPDFObjectHandle parms = dict.getKey("/DecodeParms");
      // A single-name /Filter is refused here too, since filters can be held back from an array
      // alone.
      if (!filters.isArray() || static_cast<std::size_t>(filters.getArrayNItems()) < keep_filters) {
        return std::nullopt;
      }
      // For [/FlateDecode /DCTDecode] with `keep_filters` 1, `kept` is 2 - 1 = 1: the Flate layer
      // is decoded and the JPEG data comes out.
      const int kept = filters.getArrayNItems() - static_cast<int>(keep_filters);
      QPDFObjectHandle fewer = QPDFObjectHandle::newArray();
      QPDFObjectHandle fewer_parms = QPDFObjectHandle::newArray();
      for (int i = 0; i < kept; ++i) {
        fewer.appendItem(filters.getArrayItem(i));
        // Parameters pair with filters by position, so a null fills each place when /DecodeParms
        // is not an array.
        fewer_parms.appendItem(parms.isArray() ? parms.getArrayItem(i)
                                               : QPDFObjectHandle::newNull());
      }
      dict.replaceKey("/Filter", fewer);
      dict.replaceKey("/DecodeParms", fewer_parms);
      const std::optional<std::string> raw = raw_stream_bytes(stream);
      if (!raw) return std::nullopt;
      // The new stream carries the copied dictionary, so the filter list of the caller's stream
      // stays as it was.
      source = QPDFObjectHandle::newStream(stream.getOwningQPDF(), *raw);
      source.replaceDict(dict);
      source.replaceStreamData(*raw, dict.getKey("/Filter"), dict.getKey("/DecodeParms"));
    }
    bool filtered = false;
    // `qpdf_dl_specialized` decodes the general and the non-lossy special filters but leaves lossy
    // ones such as DCT alone.
    const bool ok = source.pipeStreamData(&sink, &filtered, 0, qpdf_dl_specialized,
                                          /*suppress_warnings=*/true, /*will_retry=*/true);
    // Without `filtered` the bytes came through undecoded, so success alone is not enough.
    if (ok && filtered) return sink.take();
    return sink.full() ? std::optional<std::string>(sink.take()) : std::nullopt;
  } catch (const CappedSink::Full&) {
    return sink.take();
  } catch (const std::exception&) {
    // A decoder error after the cap was reached does not matter, as the bytes wanted are already
    // held.
    return sink.full() ? std::optional<std::string>(sink.take()) : std::nullopt;
  }
}

}  // namespace kovra
