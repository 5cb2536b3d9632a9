// Makes the seeds of the pdf_repair and ccitt_fax fuzz targets from the test builders (PDFs and
// fax data made by code, nothing of outside origin). Run from the repository root:
//   g++ -std=c++20 -DPOINTERHOLDER_TRANSITION=4 -I kovra-engine/tests -o /tmp/make_pdf_seeds \
//     fuzz/make_pdf_seeds.cpp $(pkg-config --cflags --libs libqpdf icu-uc libtiff-4 libturbojpeg
//     zlib)
//   /tmp/make_pdf_seeds fuzz/seeds
#include <turbojpeg.h>
#include <zlib.h>

#include <fstream>

#include "pdf/ccitt_fixtures.h"
#include "pdf/repair_pdf_builder.h"
using namespace kovra::testing;
// Writes the bytes unchanged through a binary stream. The folders pdf_repair and ccitt_fax must
// already exist under the seed folder, because ofstream creates a file but not its folder.
static void put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
// Gives w * h * 3 bytes, three for each pixel, with every value wrapping modulo 256: pixel 20
// becomes 140, 4 (from 260) and 68 (from 580).
static std::string rgb(int w, int h) {
  std::string d;
  for (int i = 0; i < w * h; ++i) d += {char(i * 7), char(i * 13), char(i * 29)};
  return d;
}
int main(int, char** argv) {
  std::string dir = argv[1];
  {
    PdfBuilder b;
    b.add_text_page(b.add_type0_font("/GBK-EUC-H"),
                    {to_gbk("甲方：北京远山科技有限公司"), to_gbk("电话 13912345678")});
    put(dir + "/pdf_repair/gbk_text.pdf", b.write());
  }
  {
    PdfBuilder b;
    b.add_text_page(b.add_type0_font("/GB-EUC-V", "/ToUnicode null"),
                    {to_gbk("乙方：上海青禾贸易")});
    b.add_text_page(b.add_helvetica(), {"Page 2 of 9", "Contract no. A-42"});
    put(dir + "/pdf_repair/two_fonts.pdf", b.write());
  }
  {
    PdfBuilder b;
    b.add_text_page(b.add_helvetica(), {"abcd efgh ijkl mnop qrst"});
    put(dir + "/pdf_repair/encrypted_empty_password.pdf", b.write(""));
  }
  Bilevel page = draw_fax_page(200, 40);
  {
    PdfBuilder b;
    // The dictionary has to agree with the stored data: 200 by 40 is the size drawn above,
    // /Columns repeats the width, and /K -1 declares Group 4, the coding listed first in names
    // below.
    b.add_image_page({{"Scan",
                       "<< /Width 200 /Height 40 /BitsPerComponent 1 /Filter /CCITTFaxDecode "
                       "/DecodeParms << /K -1 /Columns 200 /BlackIs1 true >> >>",
                       encode_fax(page, kFaxCodings[0])}},
                     "90");
    put(dir + "/pdf_repair/scan_group4.pdf", b.write());
  }
  {
    PdfBuilder b;
    // An 8 by 8 CMYK picture needs 256 bytes. One rgb(8, 8) gives only 192, so two are joined.
    b.add_image_page(
        {{"A", "<< /Width 3 /Height 3 /BitsPerComponent 8 /ColorSpace /DeviceRGB >>", rgb(3, 3)},
         {"B", "<< /Width 8 /Height 8 /BitsPerComponent 8 /ColorSpace /DeviceCMYK >>",
          rgb(8, 8) + rgb(8, 8)}},
        "-90");
    b.add_image_page({{"J", "<< /Width 8 /Height 8 /Filter /JBIG2Decode >>", "x"}});
    std::string raw = rgb(6, 6);
    // zlib takes n as the room in z and sets it to the length really written, so z starts at the
    // worst-case size and is cut to n afterwards. Without the cut, zero bytes would trail the
    // stream.
    uLongf n = compressBound(raw.size());
    std::string z(n, 0);
    compress((Bytef*)z.data(), &n, (const Bytef*)raw.data(), raw.size());
    z.resize(n);
    b.add_image_page(
        {{"F", "<< /Width 6 /Height 6 /BitsPerComponent 8 /Filter /FlateDecode >>", z}});
    // Nine one-bit pixels take two bytes a row, so two rows need exactly these four bytes.
    b.add_image_page({{"O", "<< /Width 9 /Height 2 /BitsPerComponent 1 >>", "\x55\xaa\x55\xaa"}});
    put(dir + "/pdf_repair/raw_images.pdf", b.write());
  }
  {
    std::string px = rgb(16, 16);
    tjhandle h = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // A null out with size 0 makes TurboJPEG allocate the buffer, which tjFree must release. The
    // pitch of 0 means rows follow each other without padding.
    tjCompress2(h, (const unsigned char*)px.data(), 16, 0, 16, TJPF_RGB, &out, &size, TJSAMP_420,
                50, 0);
    PdfBuilder b;
    b.add_image_page({{"D",
                       "<< /Width 16 /Height 16 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter "
                       "/DCTDecode >>",
                       std::string((char*)out, size)}});
    put(dir + "/pdf_repair/jpeg_scan.pdf", b.write());
    tjFree(out);
    tjDestroy(h);
  }
  // Names pair with kFaxCodings by index, so both must keep the same order.
  const char* names[] = {"group4",    "group3_1d",      "group3_1d_fill",
                         "group3_2d", "group3_2d_fill", "huffman_aligned"};
  for (int i = 0; i < 6; ++i) {
    const FaxCoding& c = kFaxCodings[i];
    // These are the four bytes the ccitt_fax target reads first. It computes data[0] % 3 - 1, so
    // 0, 1 and 2 become K -1, 0 and 1. The next two bytes give 200 columns, and bit 1 of the last
    // one turns on EncodedByteAlign while bit 0, BlackIs1, stays off.
    std::string head = {char(c.k < 0 ? 0 : (c.k == 0 ? 1 : 2)), char(0), char(200),
                        char(c.byte_align ? 2 : 0)};
    // The width must equal the 200 columns in the header, and 24 lines stay under the /Height 64
    // that the target declares.
    Bilevel small = draw_fax_page(200, 24);
    put(dir + "/ccitt_fax/" + names[i] + ".bin", head + encode_fax(small, c));
  }
}
