// PDFs made at test time for the readers of files without the PDF library: pages with text in a
// given font, pages with images of any filter, page rotation, encryption. Built with qpdf's object
// layer and written to memory; nothing of outside origin.
#pragma once

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <memory>
#include <optional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>
#include <vector>

namespace kovra::testing {

// An image placed on a page: its resource name, dictionary (as PDF source text, without /Type,
// /Subtype and /Length) and stored bytes.
struct PageImage {
  std::string name;
  std::string dict;
  std::string data;
};

class PdfBuilder {
 public:
  PdfBuilder() { pdf_.emptyPDF(); }

  QPDF& pdf() { return pdf_; }

  // An indirect object from PDF source text.
  QPDFObjectHandle add_object(const std::string& source) {
    return pdf_.makeIndirectObject(QPDFObjectHandle::parse(source));
  }

  // A Type0 font with the given /Encoding name and a descendant CID font; `extra` goes into the
  // font dictionary (a /ToUnicode entry, say).
  QPDFObjectHandle add_type0_font(const std::string& encoding, const std::string& extra = "") {
    QPDFObjectHandle descendant = add_object(
        "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /STSong-Light"
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement 2 >> >>");
    QPDFObjectHandle font = add_object(
        "<< /Type /Font /Subtype /Type0 /BaseFont /STSong-Light"
        " /Encoding " +
        encoding + " " + extra + " >>");
    QPDFObjectHandle descendants = QPDFObjectHandle::newArray();
    descendants.appendItem(descendant);
    font.replaceKey("/DescendantFonts", descendants);
    return font;
  }

  QPDFObjectHandle add_helvetica() {
    return add_object(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica"
        " /Encoding /WinAnsiEncoding >>");
  }

  // A page showing each line of `lines` (already in the font's codes) in `font`, one under the
  // other.
  QPDFObjectHandle add_text_page(QPDFObjectHandle font, const std::vector<std::string>& lines) {
    std::string content = "BT /F1 12 Tf 14 TL 50 780 Td\n";
    for (const std::string& line : lines) content += "<" + hex(line) + "> Tj T*\n";
    content += "ET\n";
    QPDFObjectHandle page = add_page(content);
    page.getKey("/Resources").replaceKey("/Font", QPDFObjectHandle::newDictionary());
    page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
    return page;
  }

  // A page that draws its images, each over the whole page.
  QPDFObjectHandle add_image_page(const std::vector<PageImage>& images,
                                  std::optional<std::string> rotate = std::nullopt) {
    std::string content;
    for (const PageImage& image : images)
      content += "q 612 0 0 792 0 0 cm /" + image.name + " Do Q\n";
    QPDFObjectHandle page = add_page(content);
    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    for (const PageImage& image : images) {
      QPDFObjectHandle stream = pdf_.newStream(image.data);
      QPDFObjectHandle dict = QPDFObjectHandle::parse(image.dict);
      for (const std::string& key : dict.getKeys())
        stream.getDict().replaceKey(key, dict.getKey(key));
      stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
      stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
      xobjects.replaceKey("/" + image.name, stream);
    }
    page.getKey("/Resources").replaceKey("/XObject", xobjects);
    if (rotate) page.replaceKey("/Rotate", QPDFObjectHandle::parse(*rotate));
    return page;
  }

  // The file; with a user password, encrypted with AES-256 under it.
  std::string write(const char* user_password = nullptr) {
    QPDFWriter writer(pdf_);
    writer.setOutputMemory();
    writer.setStaticID(true);
    if (user_password != nullptr) {
      writer.setR6EncryptionParameters(user_password, "owner", true, true, true, true, true, true,
                                       qpdf_r3p_full, true);
    }
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
  }

 private:
  QPDFObjectHandle add_page(const std::string& content) {
    QPDFObjectHandle page =
        add_object("<< /Type /Page /MediaBox [0 0 612 792] /Resources << >> >>");
    page.replaceKey("/Contents", pdf_.newStream(content));
    QPDFPageDocumentHelper(pdf_).addPage(QPDFPageObjectHelper(page), false);
    return page;
  }

  static std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
      out += digits[c >> 4];
      out += digits[c & 15];
    }
    return out;
  }

  QPDF pdf_;
};

// `utf8` in GBK byte codes.
inline std::string to_gbk(const std::string& utf8) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open("gb18030", &status),
                                                               ucnv_close);
  std::u16string wide(utf8.size(), u'\0');
  std::int32_t wide_length = 0;
  u_strFromUTF8(reinterpret_cast<UChar*>(wide.data()), static_cast<std::int32_t>(wide.size()),
                &wide_length, utf8.data(), static_cast<std::int32_t>(utf8.size()), &status);
  std::string out(utf8.size() * 2 + 8, '\0');
  const std::int32_t length =
      ucnv_fromUChars(converter.get(), out.data(), static_cast<std::int32_t>(out.size()),
                      reinterpret_cast<const UChar*>(wide.data()), wide_length, &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
  return out;
}

}  // namespace kovra::testing
