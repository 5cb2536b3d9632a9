/*
 * Checks which texts read_ppt97 takes from a PowerPoint 97-2003 presentation, how it groups them
 * by slide, and which message it gives when it refuses a file. Small helpers nest records into a
 * presentation stream, and ppt_file wraps that stream in a compound file, so the reader runs on
 * whole file bytes. Its result, a list of texts for each slide, goes through describe, which lets
 * an expected value fit in one string.
 */
#include "legacy/ppt_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "legacy/messages.h"
#include "support/compound_bytes.h"

namespace kovra {
namespace {

using testing_support::compound_bytes;
using testing_support::u16le;
using testing_support::u32le;

// A record: header (version and instance, type, length) and body.
std::string record(std::uint16_t type, const std::string& body, std::uint16_t instance = 0,
                   std::uint16_t version = 0) {
  // Instance fills the bits above the lowest four, which hold the version: instance 2 with version
  // 0xF gives 0x002F. The length counts the body alone, not these eight header bytes.
  return u16le(static_cast<std::uint16_t>(instance << 4 | version)) + u16le(type) +
         u32le(static_cast<std::uint32_t>(body.size())) + body;
}
// Version 0xF marks a record whose body is more records; an atom has another version and holds
// data.
std::string container(std::uint16_t type, const std::string& body, std::uint16_t instance = 0) {
  return record(type, body, instance, 0xF);
}
std::string chars(std::u16string_view text) {
  std::string body;
  for (const char16_t c : text) body += u16le(static_cast<std::uint16_t>(c));
  return record(4000, body);
}
std::string bytes_atom(const std::string& text) { return record(4008, text); }
std::string persist() { return record(1011, std::string(20, '\0')); }
std::string slide(const std::string& body) { return container(1006, body); }
std::string notes(const std::string& body) { return container(1008, body); }
// The instance tells the lists apart: in the cases below 0 yields slide texts, 2 yields notes, and
// 1 is skipped.
std::string slide_list(std::uint16_t instance, const std::string& body) {
  return container(4080, body, instance);
}
std::string document(const std::string& body) { return container(1000, body); }

// Slides written compactly: texts joined by '|', slides by " / ".
std::string describe(const std::vector<std::vector<std::string>>& slides) {
  std::string out;
  for (const auto& s : slides) {
    // The separator depends on the output so far, so an empty result does not tell a list without
    // slides from one holding a single empty slide.
    if (!out.empty()) out += " / ";
    for (std::size_t i = 0; i < s.size(); ++i) out += (i ? "|" : "") + s[i];
  }
  return out;
}

std::string ppt_file(const std::string& stream, const std::string& current_user = "") {
  std::vector<testing_support::CompoundStream> streams = {{"PowerPoint Document", stream}};
  if (!current_user.empty()) streams.push_back({"Current User", current_user});
  return compound_bytes({.streams = streams}).bytes;
}

TEST(PptReaderTest, TextsAreGroupedBySlideWithTheNotesLast) {
  struct Case {
    const char* what;
    std::string stream;
    std::string expected;
  };
  // The text atom is innermost and each pass wraps it once more, so 65 passes put it one level
  // past the deepest that is read. Types alternate between 1000 and 1003, so no slide or notes
  // container is involved.
  const std::string nested_65 = [] {
    std::string inner = chars(u"深处");
    for (int i = 0; i < 65; ++i) inner = container(1000 + (i % 2) * 3, inner);
    return inner;
  }();
  const std::string nested_64 = [] {
    std::string inner = chars(u"可读");
    for (int i = 0; i < 64; ++i) inner = container(1000 + (i % 2) * 3, inner);
    return inner;
  }();
  // Two notes containers feed one last group under a single heading, and there the second 备注
  // stays, unlike a repeated text on a slide. A persist atom starts a new group only inside a
  // slide list. The three bytes 2D 4E 41 give U+4E2D, and the unpaired 41 is dropped.
  const Case cases[] = {
      {"no text", document(slide("")), ""},
      {"placeholder texts, then the shapes' texts of the same slide",
       document(slide_list(0, persist() + chars(u"标题一") + chars(u"正文") + persist() +
                                  chars(u"标题二")) +
                slide(chars(u"形状文字"))),
       "标题一|正文 / 标题二 / 形状文字"},
      {"a title twice on one slide is listed once; on two slides, on both",
       document(slide(chars(u"同名") + chars(u"同名")) + slide(chars(u"同名"))), "同名 / 同名"},
      {"repeated notes stay, blank and star texts go",
       document(slide(chars(u"页") + chars(u"  ") + chars(u" * ")) +
                notes(chars(u"备注") + chars(u"*")) + notes(chars(u"备注") + chars(u"\t"))),
       "页 / 【演讲者备注】|备注|备注"},
      {"notes in a notes slide list",
       document(slide_list(2, persist() + chars(u"讲稿")) + slide(chars(u"页"))),
       "页 / 【演讲者备注】|讲稿"},
      {"masters, handouts and other slide lists are never read",
       document(container(1016, chars(u"母版")) + container(4041, chars(u"讲义")) +
                slide_list(1, chars(u"母版列表")) + slide(chars(u"页"))),
       "页"},
      {"texts before any slide start one", chars(u"开头") + document(slide(chars(u"页"))),
       "开头 / 页"},
      {"a persist atom outside the slide list is an atom",
       document(slide(chars(u"甲")) + persist() + chars(u"乙")), "甲|乙"},
      {"breaks become line feeds", document(slide(chars(u"一\r二\x0B三"))), "一\n二\n三"},
      {"an odd last byte is ignored", document(slide(record(4000, std::string("\x2D\x4E\x41", 3)))),
       "中"},
      {"8-bit text: windows-1252 and byte-order marks",
       document(slide(bytes_atom("caf\xE9 \x80") + bytes_atom("\xEF\xBB\xBF\xE4\xB8\xAD"))),
       "café €|中"},
      {"an atom type that is not text is skipped", document(slide(record(4001, "abcd"))), ""},
      {"a body longer than its container is cut at its end",
       document(slide(chars(u"完整"))) + u16le(0) + u16le(4000) + u32le(0xFFFFFFFF) + "x\0y",
       "完整"},
      {"fewer than 8 bytes left end the walk", document(slide(chars(u"页"))) + "1234567", "页"},
      {"containers 65 levels deep are ignored", nested_65, ""},
      {"containers 64 levels deep are read", nested_64, "可读"},
  };
  for (const Case& c : cases) {
    const Result<std::vector<std::vector<std::string>>> slides = read_ppt97(ppt_file(c.stream));
    ASSERT_TRUE(slides) << c.what << ": " << slides.error().display();
    EXPECT_EQ(describe(*slides), c.expected) << c.what;
  }
}

TEST(PptReaderTest, EncryptedOrDamagedPresentationsFailWithTheirMessages) {
  const std::string stream = document(slide(chars(u"机密")));
  const std::string header = record(4086, "");
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  // Eight header bytes and the size field put the token at offset 12, the one place where the two
  // streams differ. The size 0x14 is 20: four bytes for itself, four for the token and twelve
  // zeros.
  const std::string plain_user = header + u32le(0x14) + u32le(0xE391C05F) + std::string(12, '\0');
  const std::string locked_user = header + u32le(0x14) + u32le(0xF3D1C4DF) + std::string(12, '\0');
  // The encryption container is paired with the plain token, so the message has to come from the
  // presentation stream itself. A cut at 300 bytes falls inside the 512-byte header of a compound
  // file.
  const Case cases[] = {
      {"Current User says encrypted", ppt_file(stream, locked_user),
       "文件设置了打开密码，请先在 Office 里取消密码"},
      {"an encryption container",
       ppt_file(stream + container(12052, record(12053, std::string(40, 'k'))), plain_user),
       "文件设置了打开密码，请先在 Office 里取消密码"},
      {"no presentation stream", compound_bytes({.streams = {{"WordDocument", "x"}}}).bytes,
       "文件里缺少 PowerPoint Document"},
      {"truncated", ppt_file(stream).substr(0, 300), "不是 Office 97-2003 文件"},
  };
  for (const Case& c : cases) {
    const Result<std::vector<std::vector<std::string>>> slides = read_ppt97(c.bytes);
    ASSERT_FALSE(slides) << c.what;
    EXPECT_EQ(slides.error().message, c.message) << c.what;
  }
  // The token of a presentation without a password changes nothing.
  const Result<std::vector<std::vector<std::string>>> plain =
      read_ppt97(ppt_file(stream, plain_user));
  ASSERT_TRUE(plain) << plain.error().display();
  EXPECT_EQ(describe(*plain), "机密");
}

}  // namespace
}  // namespace kovra
