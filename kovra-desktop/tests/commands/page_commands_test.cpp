// The page view's commands on a real PDF made at test time: page pictures as JPEG data URLs at a
// bounded width, the automatic boxes of seals, the page rectangles of character ranges, and the
// blacked-out copy.
#include <gtest/gtest.h>
#include <sodium.h>
#include <turbojpeg.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/messages.h"
#include "command_test_support.h"
#include "commands/messages.h"
#include "kovra/document_writing.h"
#include "kovra/files.h"
#include "support/pdf_files.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing_support::CommandTest;

// Includes the comma, so cutting off this many characters leaves exactly the Base64 text.
constexpr std::string_view kDataUrlPrefix = "data:image/jpeg;base64,";

// The width of a JPEG picture, 0 when it is none.
int jpeg_width(const std::string& jpeg) {
  // The decoder handle is freed by tjDestroy on both ways out.
  std::unique_ptr<void, int (*)(void*)> decoder(tjInitDecompress(), tjDestroy);
  int width = 0, height = 0, subsampling = 0, colours = 0;
  // Reads only the header, which is enough for the width; no pixels are decoded. Bytes that are
  // not a JPEG give 0, which matches none of the expected widths.
  if (tjDecompressHeader3(decoder.get(), reinterpret_cast<const unsigned char*>(jpeg.data()),
                          jpeg.size(), &width, &height, &subsampling, &colours) != 0) {
    return 0;
  }
  return width;
}

// The bytes of a data URL's standard, padded Base64; "<not base64>" when it is not that.
std::string data_url_bytes(const std::string& url) {
  // The marker texts returned on failure are not JPEG data, so jpeg_width turns them into 0 and
  // the width check fails visibly.
  if (!url.starts_with(kDataUrlPrefix)) return "<no prefix>";
  const std::string_view text = std::string_view(url).substr(kDataUrlPrefix.size());
  // Four Base64 characters hold at most three bytes, so a buffer as long as the text is always
  // large enough; it is cut to the real length at the end.
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  // No characters to ignore are given, so line breaks or blanks are refused. With no end pointer
  // either, the whole text has to be valid, not just its beginning.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return "<not base64>";
  }
  bytes.resize(length);
  return bytes;
}

class PageCommandsTest : public CommandTest {
 protected:
  // Opens a PDF of three A4 pages; the phone number stands on the second page.
  void open_three_pages() {
    testing_support::PdfPageContent first, second, third;
    // Each run gives x, y, font size and text, in points from the bottom-left corner. A y of 720
    // on a page 842 points high is near the top.
    first.runs = {{72, 720, 12, "First page of the contract between the two parties named below"}};
    second.runs = {{72, 720, 12, "Call 13812345678 today about the contract signed last week"}};
    third.runs = {
        {72, 720, 12, "Signed by both parties on the day written at the top of page one"}};
    const fs::path source = temp_.path() / "合同.pdf";
    testing_support::write_bytes(source, testing_support::hand_pdf({first, second, third}));
    // Opens the file through the real command, so the later commands find it as the open document.
    // The text in the answer is kept for looking up positions.
    const Json info = Json::parse(answer("open_path", Json{{"path", source.string()}}.dump()));
    text_ = info["text"];
  }

  // The character index of `needle` in the open document's text.
  std::uint64_t position(std::string_view needle) {
    const std::size_t at = text_.find(needle);
    EXPECT_NE(at, std::string::npos) << needle << " in " << text_;
    // The search gives a byte offset, but the commands count characters, so the text before the
    // match is measured in characters. A Chinese character of three bytes counts as one.
    return utf8_length(std::string_view(text_).substr(0, at));
  }

  std::string text_;
};

TEST_F(PageCommandsTest, PagePicturesAreDataUrlsOfABoundedWidth) {
  open_three_pages();
  struct Case {
    std::uint64_t asked;
    int drawn;
  };
  // Widths are held between 200 and 2400 instead of being refused: 150 gives 200 and 5000 gives
  // 2400. 200 and 201 stand on either side of the lower limit, and 4294967295 is the largest value
  // the argument can hold.
  const Case cases[] = {{0, 200},   {150, 200},   {200, 200},         {201, 201},
                        {800, 800}, {5000, 2400}, {4294967295u, 2400}};
  for (const Case& c : cases) {
    // Pages are counted from 0, so this is the second page.
    const Json args{{"page", 1}, {"width", c.asked}};
    const CommandResult result = call("page_image", args.dump());
    ASSERT_TRUE(result) << args.dump() << ": " << result.error();
    ASSERT_TRUE(result->is_string()) << args.dump();
    const std::string url = result->get<std::string>();
    EXPECT_TRUE(url.starts_with(kDataUrlPrefix)) << args.dump();
    EXPECT_EQ(jpeg_width(data_url_bytes(url)), c.drawn) << args.dump();
  }
}

TEST_F(PageCommandsTest, PagePicturesFailWithTheirReason) {
  struct Case {
    const char* args;
    std::string error;
  };
  // Valid arguments with no file open, so the missing document is the only possible reason.
  const Case closed[] = {{R"({"page":0,"width":800})", std::string(messages::kNoOpenDocument)}};
  for (const Case& c : closed) EXPECT_EQ(error("page_image", c.args), c.error) << c.args;

  open_three_pages();
  // Page index 3 is reported as page 4, because messages count from 1 while arguments count from
  // 0. 4294967296 is 2 to the power 32, one more than a u32 can hold. The other cases leave the
  // width out, make it negative or make it a fraction.
  const Case cases[] = {
      {R"({"page":3,"width":800})", "没有第 4 页"},
      {R"({"page":0})", "命令 page_image 缺少参数 width"},
      {R"({"page":0,"width":-1})",
       "命令 page_image 的参数 width 有误：invalid value: integer `-1`, expected u32"},
      {R"({"page":0,"width":4294967296})",
       "命令 page_image 的参数 width 有误：invalid value: integer `4294967296`, expected u32"},
      {R"({"page":0,"width":1.5})",
       "命令 page_image 的参数 width 有误：invalid type: floating point `1.5`, expected u32"},
  };
  for (const Case& c : cases) EXPECT_EQ(error("page_image", c.args), c.error) << c.args;

  // Closing the file leaves nothing to draw.
  answer("close_file");
  EXPECT_EQ(error("page_image", R"({"page":0,"width":800})"), messages::kNoOpenDocument);
}

TEST_F(PageCommandsTest, RangesArePlacedOnTheirPagesInOrder) {
  // With no document open the answer is one empty list, not an empty list for each range.
  EXPECT_EQ(answer("span_boxes", R"({"ranges":[[0,4],[5,9],[1,2]]})"), "[]");

  open_three_pages();
  const std::uint64_t phone = position("13812345678");
  // The search respects case: the second page has "signed" in small letters, so this finds the
  // first word of the third page.
  const std::uint64_t signed_at = position("Signed");
  // The end of a range is exclusive: the phone number has 11 digits, so it ends at its start plus
  // 11, and the range from 0 to 0 is empty.
  const Json args{{"ranges", {{phone, phone + 11}, {0, 0}, {signed_at, signed_at + 6}}}};
  const Json lists = Json::parse(answer("span_boxes", args.dump()));
  // One list comes back for each range, in the order asked, even for the empty one. Each item in a
  // list is a page index followed by its rectangle.
  ASSERT_EQ(lists.size(), 3u) << lists.dump();
  ASSERT_EQ(lists[0].size(), 1u) << lists.dump();
  EXPECT_EQ(lists[0][0][0], 1) << lists.dump();
  EXPECT_EQ(lists[1], Json::array()) << "an empty range has no rectangle";
  ASSERT_EQ(lists[2].size(), 1u) << lists.dump();
  EXPECT_EQ(lists[2][0][0], 2) << lists.dump();
  // A rectangle is four fractions of the page, left above right and top above bottom; the text
  // stands in the upper part of the page, no nearer than 72 points to its left edge.
  for (const Json& list : {lists[0], lists[2]}) {
    const Json& r = list[0][1];
    ASSERT_EQ(r.size(), 4u) << r.dump();
    EXPECT_LT(r[0].get<double>(), r[2].get<double>()) << r.dump();
    EXPECT_LT(r[1].get<double>(), r[3].get<double>()) << r.dump();
    // The text starts at 72 of 595 points, about 0.121; comparing with 70 leaves two points of
    // slack.
    EXPECT_GT(r[0].get<double>(), 70.0 / 595) << r.dump();
    // The baseline lies 122 of 842 points below the top, about 0.145, so the lower edge stays
    // under 0.2 even with room for descenders.
    EXPECT_LT(r[3].get<double>(), 0.2) << r.dump();
  }
  EXPECT_EQ(answer("span_boxes", R"({"ranges":[]})"), "[]");
}

TEST_F(PageCommandsTest, RangesWithoutPagesOrOfTheWrongShape) {
  const fs::path notes = temp_.path() / "notes.txt";
  ASSERT_TRUE(write_file_atomically(notes, "电话 13812345678"));
  answer("open_path", Json{{"path", notes.string()}}.dump());
  // A text file has no pages, so each range gets an empty list. The first range is the phone
  // number: two characters and a blank put it at 3, and 11 digits end it at 14.
  EXPECT_EQ(answer("span_boxes", R"({"ranges":[[3,14],[0,2]]})"), "[[],[]]");
  struct Case {
    const char* args;
    const char* error;
  };
  // A document is open and the ranges are malformed or absent, so each error comes from the
  // argument itself. A pair needs exactly two whole numbers that are not negative.
  const Case cases[] = {
      {R"({})", "命令 span_boxes 缺少参数 ranges"},
      {R"({"ranges":[[1]]})",
       "命令 span_boxes 的参数 ranges 有误：invalid length 1, expected a tuple of size 2"},
      {R"({"ranges":[[1,2,3]]})",
       "命令 span_boxes 的参数 ranges 有误：invalid length 3, expected a tuple of size 2"},
      {R"({"ranges":[[-1,2]]})",
       "命令 span_boxes 的参数 ranges 有误：invalid value: integer `-1`, expected usize"},
      {R"({"ranges":{"a":1}})",
       "命令 span_boxes 的参数 ranges 有误：invalid type: map, expected a sequence"},
  };
  for (const Case& c : cases) EXPECT_EQ(error("span_boxes", c.args), c.error) << c.args;
}

TEST_F(PageCommandsTest, PaintedRectanglesOfTheWrongShapeAreRefused) {
  struct Case {
    const char* manual;
    const char* reason;
  };
  // No file is open in this test, yet the argument errors are the ones reported, so arguments are
  // read before the document is looked for. 1e300 is a valid double but far beyond the largest
  // f32, about 3.4e38.
  const Case cases[] = {
      {R"([[0,[0,0,1]]])", "invalid length 3, expected an array of length 4"},
      {R"([[0,[0,0,"1",1]]])", "invalid type: string \"1\", expected f32"},
      {R"([[0,[0,0,1e300,1]]])", "invalid value: floating point `1e300`, expected f32"},
      {R"([[-1,[0,0,1,1]]])", "invalid value: integer `-1`, expected usize"},
      {R"([[0]])", "invalid length 1, expected a tuple of size 2"},
      {R"({"page":0})", "invalid type: map, expected a sequence"},
  };
  for (const Case& c : cases) {
    // The arguments are joined as text so that each malformed value reaches the command exactly as
    // written.
    const std::string args = std::string(R"({"spans":[],"manual":)") + c.manual + "}";
    EXPECT_EQ(error("export_redacted", args),
              std::string("命令 export_redacted 的参数 manual 有误：") + c.reason)
        << c.manual;
  }
  // Absent or null, it is no rectangles at all.
  for (const char* args : {R"({"spans":[]})", R"({"spans":[],"manual":null})"}) {
    EXPECT_EQ(error("export_redacted", args), messages::kNoOpenDocument) << args;
  }
}

TEST_F(PageCommandsTest, AutomaticBoxesAreLabelledFractionsOfThePage) {
  EXPECT_EQ(error("auto_boxes", R"({"page":0})"), messages::kNoOpenDocument);

  // A 595 × 842 page with a red square of 60 points at (300, 200) from its bottom-left corner.
  testing_support::PdfPageContent sealed, plain;
  // PDF drawing operators: set a red fill colour, add a rectangle with its corner at (300, 200)
  // and sides of 60, and fill it.
  sealed.graphics = "0.8 0.1 0.15 rg 300 200 60 60 re f\n";
  sealed.runs = {{72, 720, 12, "A page with the company seal stamped over the signature line"}};
  plain.runs = {{72, 720, 12, "A page with nothing stamped on it, only this line of plain text"}};
  const fs::path source = temp_.path() / "盖章.pdf";
  testing_support::write_bytes(source, testing_support::hand_pdf({sealed, plain}));
  answer("open_path", Json{{"path", source.string()}}.dump());

  const Json seals = Json::parse(answer("auto_boxes", R"({"page":0})"));
  ASSERT_EQ(seals.size(), 1u) << seals.dump();
  EXPECT_EQ(seals[0][0], "印章") << seals.dump();
  // PDF measures upwards from the bottom, the boxes downwards from the top, so the vertical values
  // are flipped. The square's upper edge at 260 becomes 1 - 260/842, about 0.691, and its lower
  // edge at 200 about 0.762. Left and right are 300/595 and 360/595, about 0.504 and 0.605.
  const std::array<double, 4> expected{300.0 / 595, 1 - 260.0 / 842, 360.0 / 595, 1 - 200.0 / 842};
  ASSERT_EQ(seals[0][1].size(), 4u) << seals.dump();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The tolerance of 0.01 is about 6 points across and 8 points down, since the box need not
    // match the drawn edges exactly.
    EXPECT_NEAR(seals[0][1][i].get<double>(), expected[i], 0.01) << i << " of " << seals.dump();
  }
  // The second page has only text, which must not be taken for a seal.
  EXPECT_EQ(answer("auto_boxes", R"({"page":1})"), "[]");
  struct Case {
    const char* args;
    const char* error;
  };
  const Case cases[] = {
      {R"({})", "命令 auto_boxes 缺少参数 page"},
      {R"({"page":"0"})",
       "命令 auto_boxes 的参数 page 有误：invalid type: string \"0\", expected usize"},
  };
  for (const Case& c : cases) EXPECT_EQ(error("auto_boxes", c.args), c.error) << c.args;
  // The file has two pages, so index 2 is one too far. Only the failure is checked, not its text.
  EXPECT_FALSE(call("auto_boxes", R"({"page":2})")) << "past the last page";
}

TEST_F(PageCommandsTest, TheBlackedOutCopyIsSavedWhereTheUserSaysButNeverOverItsSource) {
  open_three_pages();
  const std::uint64_t phone = position("13812345678");
  // One span over the phone number, and two painted rectangles on the first and third pages. A
  // span is start, end, kind and origin; a rectangle is a page index and four fractions.
  const Json args{{"spans", {{phone, phone + 11, "Phone", "Rule"}}},
                  {"manual", {{0, {0.1, 0.1, 0.4, 0.2}}, {2, {0.5, 0.5, 0.9, 0.6}}}}};
  const fs::path source = temp_.path() / "合同.pdf";
  // Read before any export, to compare with the source after all the rounds.
  const std::string original = read_file(source).value();
  struct Case {
    const char* label;
    std::optional<fs::path> chosen;  // none: the dialog is cancelled
    const char* answer;              // the answer's path is the chosen one
    std::string_view error;
  };
  const fs::path copy = temp_.path() / "合同（涂黑）.pdf";
  // The order matters: the cancelled round checks that the copy does not exist, so the round that
  // writes it has to come last.
  const Case cases[] = {
      {"cancelled", std::nullopt, "null", ""},
      {"the source itself", source, nullptr, kCannotOverwriteSource},
      {"beside the source", copy, nullptr, ""},
  };
  for (const Case& c : cases) {
    // Nothing is queued for the cancelled round; the script then answers as if the user had
    // cancelled.
    if (c.chosen) platform_.dialogs.push(DialogAnswer::choose(*c.chosen));
    const CommandResult result = call("export_redacted", args.dump());
    // The dialog is checked in every round, also the refused one, because the source can only be
    // recognised once the user has chosen a path.
    const DialogRecord dialog = platform_.dialogs.records().back();
    EXPECT_EQ(dialog.title, messages::kSaveBlackedOutTitle) << c.label;
    EXPECT_EQ(dialog.default_name, "合同（涂黑）.pdf") << c.label;
    EXPECT_EQ(dialog.folder, temp_.path()) << c.label;
    EXPECT_FALSE(dialog.filter) << c.label;
    if (!c.error.empty()) {
      EXPECT_EQ(result.error(), c.error) << c.label;
    } else if (c.answer != nullptr) {
      ASSERT_TRUE(result) << c.label << ": " << result.error();
      EXPECT_EQ(write_compact(*result), c.answer) << c.label;
      EXPECT_FALSE(fs::exists(copy)) << c.label;
    } else {
      ASSERT_TRUE(result) << c.label << ": " << result.error();
      // Painted rectangles are not counted.
      EXPECT_EQ(write_compact(*result), OrderedJson({{"path", copy.string()}, {"count", 1}}).dump())
          << c.label;
      EXPECT_TRUE(read_file(copy).value().starts_with("%PDF-")) << c.label;
    }
  }
  // Holds after the cancelled, the refused and the successful round alike: the source keeps every
  // byte.
  EXPECT_EQ(read_file(source).value(), original);
}

}  // namespace
}  // namespace kovra
