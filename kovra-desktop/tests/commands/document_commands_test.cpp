// The document, export and restore commands as the dispatcher runs them: real documents made at
// test time (Word by python-docx, text files written here), scripted dialogs, real files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/messages.h"
#include "command_test_support.h"
#include "commands/messages.h"
#include "kovra/document_loading.h"
#include "kovra/document_writing.h"
#include "kovra/files.h"
#include "kovra/text.h"
#include "support/biff_bytes.h"
#include "support/pdf_files.h"
#include "support/word_bytes.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing_support::CommandTest;
using testing_support::TempFolder;

// Eleven ASCII digits, so its byte size is also its length in characters; `phone_spans` depends on
// that.
constexpr std::string_view kPhone = "13812345678";

// Opens documents through the real commands, then exports and restores them with scripted dialogs.
// The generated documents are shared by the suite, so tests work on copies in their own `temp_`;
// the open document and the recorded placeholders belong to one test's state.
class DocumentCommandsTest : public CommandTest {
 protected:
  static void SetUpTestSuite() {
    generated_ = new TempFolder("kovra-doc-commands");
    // The fixture path is a macro joined in as a string literal at compile time. Both paths stand
    // in single quotes so that spaces in them reach the shell intact.
    const std::string command = "/usr/bin/python3 '" KOVRA_ENGINE_FIXTURES
                                "/document/fixtures/make_documents.py' '" +
                                generated_->path().string() + "'";
    // A failed ASSERT returns from here with `generated_` already set, and the teardown deletes
    // it.
    ASSERT_EQ(std::system(command.c_str()), 0)
        << command << " failed: it needs python3-docx and python3-openpyxl (scripts/setup)";
  }
  static void TearDownTestSuite() {
    delete generated_;
    generated_ = nullptr;
  }

  // A copy of the generated contract in this test's folder.
  fs::path contract() {
    const fs::path path = temp_.path() / "contract.docx";
    // Overwriting lets a test call this twice; without the option the second copy would throw.
    fs::copy_file(generated_->path() / "contract.docx", path, fs::copy_options::overwrite_existing);
    return path;
  }

  fs::path text_file(const std::string& name, std::string_view text) {
    const fs::path path = temp_.path() / name;
    EXPECT_TRUE(write_file_atomically(path, text));
    return path;
  }

  // Answers the description as compact JSON text and reports a test failure if opening fails. Rows
  // that expect an error use `call` or `error` instead.
  std::string open(const fs::path& path) {
    return answer("open_path", Json{{"path", path.string()}}.dump());
  }

  // The export arguments that replace every occurrence of the phone number in `text`.
  static std::string phone_spans(std::string_view text) {
    Json spans = Json::array();
    for (std::size_t at = text.find(kPhone); at != std::string_view::npos;
         at = text.find(kPhone, at + 1)) {
      // `find` gives a byte offset but spans count characters, so the text before the match is
      // measured. In "电话 13812345678" the number starts at byte 7, after 3 characters, which gives
      // [3,14,"Phone","Rule"].
      const std::size_t start = utf8_length(text.substr(0, at));
      spans.push_back(Json::array({start, start + kPhone.size(), "Phone", "Rule"}));
    }
    return Json{{"spans", spans}}.dump();
  }

  // Reads the state directly rather than through a command. The returned string is built before
  // the lock is released, so no reference to the document leaves the locked section.
  std::string open_text() {
    Locked<std::optional<OpenDocument>> open = state_.lock_open_document();
    return *open ? (*open)->document.text : std::string("<none>");
  }

  static inline TempFolder* generated_ = nullptr;
};

TEST_F(DocumentCommandsTest, OpeningDescribesTheFile) {
  struct Case {
    const char* name;
    const char* content;
    const char* info;
  };
  // The upper-case .MD shows that the extension is matched without regard to case, while the name
  // keeps its spelling. Markdown counts as plain text and is exported as txt.
  const Case cases[] = {
      {"笔记.txt", "张三 13812345678\n",
       R"({"name":"笔记.txt","kind":"文本","text":"张三 13812345678\n","converted_from":null,)"
       R"("export_ext":"txt","ocr":false,"redactable":false,"pages":[]})"},
      {"说明.MD", "# 标题",
       R"({"name":"说明.MD","kind":"文本","text":"# 标题","converted_from":null,)"
       R"("export_ext":"txt","ocr":false,"redactable":false,"pages":[]})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(open(text_file(c.name, c.content)), c.info) << c.name;
    EXPECT_EQ(open_text(), c.content) << c.name;
  }
  const Json word = Json::parse(open(contract()));
  EXPECT_EQ(word["kind"], "Word");
  EXPECT_EQ(word["export_ext"], "docx");
  EXPECT_NE(word["text"].get<std::string>().find(kPhone), std::string::npos);
}

TEST_F(DocumentCommandsTest, FailedOrCancelledOpeningKeepsTheOpenDocument) {
  const fs::path first = text_file("first.txt", "第一份 13812345678");
  // The pipe has to exist: a missing file gives the same error text, as the gone.txt row shows, so
  // without this check the pipe row could pass without testing a pipe.
  ASSERT_EQ(mkfifo((temp_.path() / "pipe.txt").c_str(), 0600), 0);
  open(first);
  struct Case {
    const char* command;
    Json args;
    const char* error;  // null: answers null
  };
  // No dialog answer is pushed here, and the scripted dialogs take that as cancelled. Errors are
  // compared by their beginning, because the one for x.docx goes on after "打不开 ".
  const Case cases[] = {
      {"open_file", Json::object(), nullptr},  // the dialog is cancelled
      {"open_path", {{"path", (temp_.path() / "gone.txt").string()}}, "文件不是 UTF-8 文本"},
      {"open_path", {{"path", (temp_.path() / "a.zip").string()}}, "不支持的文件类型：.zip"},
      {"open_path", {{"path", temp_.path().string() + "/x.docx"}}, "打不开 "},
      // Only regular files are read: a pipe would block the load.
      {"open_path", {{"path", (temp_.path() / "pipe.txt").string()}}, "文件不是 UTF-8 文本"},
  };
  for (const Case& c : cases) {
    const CommandResult result = call(c.command, c.args.dump());
    if (c.error == nullptr) {
      ASSERT_TRUE(result) << c.command;
      EXPECT_TRUE(result->is_null()) << c.command;
    } else {
      ASSERT_FALSE(result) << c.args.dump();
      EXPECT_TRUE(result.error().starts_with(c.error)) << c.args.dump() << ": " << result.error();
    }
    // Checked after each row, so a command that cleared or replaced the document before its load
    // had succeeded is caught at the row that did it.
    EXPECT_EQ(open_text(), "第一份 13812345678") << c.args.dump();
  }
  const std::vector<DialogRecord> dialogs = platform_.dialogs.records();
  // Only `open_file` asks the user; the four `open_path` rows must not add a record.
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].title, messages::kOpenDocumentTitle);
  ASSERT_TRUE(dialogs[0].filter);
  EXPECT_EQ(dialogs[0].filter->name, messages::kDocumentFilterName);
  // Changing the list of extensions offered by the document filter means changing this count.
  EXPECT_EQ(dialogs[0].filter->extensions.size(), 20u);
  // An export after the failures still writes the first document.
  platform_.dialogs.push(DialogAnswer::choose(temp_.path() / "out.txt"));
  // The spans come from the same literal that first.txt was written with, so the offsets fit the
  // open document: characters 4 to 15 are replaced and "第一份 " before them stays.
  answer("export_file", phone_spans("第一份 13812345678"));
  const Result<std::string> written = read_file(temp_.path() / "out.txt");
  ASSERT_TRUE(written);
  EXPECT_TRUE(written->starts_with("第一份 ")) << *written;
}

TEST_F(DocumentCommandsTest, ExportThenRestoreAWordDocument) {
  const fs::path source = contract();
  // Kept to show after the export that the source is unchanged byte for byte.
  const std::string original = read_file(source).value();
  const Json info = Json::parse(open(source));
  const std::string text = info["text"];
  const fs::path exported = temp_.path() / "contract（脱敏）.docx";
  platform_.dialogs.push(DialogAnswer::choose(exported));
  // The spans are built from the text the open command answered, since the export counts its
  // offsets in that text.
  const Json result = Json::parse(answer("export_file", phone_spans(text)));
  EXPECT_EQ(result["path"], exported.string());
  // How often the number occurs is decided by the generating script, so only a lower bound is
  // fixed here. Restoring must later report exactly the same count.
  EXPECT_GE(result["count"].get<int>(), 1);
  const DialogRecord save = platform_.dialogs.records().back();
  EXPECT_EQ(save.title, messages::kSaveDesensitisedTitle);
  EXPECT_EQ(save.default_name, "contract（脱敏）.docx");
  // The save dialog starts in the folder of the source document.
  EXPECT_EQ(save.folder, temp_.path());
  EXPECT_FALSE(save.filter);

  // Read back from disk with the engine's own loader, so the check does not depend on the open
  // document.
  const Result<Document> copy = load_document_plain(exported);
  ASSERT_TRUE(copy) << copy.error().display();
  EXPECT_EQ(copy->text.find(kPhone), std::string::npos) << copy->text;
  EXPECT_EQ(read_file(source).value(), original);

  const fs::path restored = temp_.path() / "contract（还原）.docx";
  platform_.dialogs.push(DialogAnswer::choose(restored));
  // Restoring needs the placeholders the export above recorded, so the two steps have to run in
  // this order on the same state.
  const Json back = Json::parse(answer("restore_path", Json{{"path", exported.string()}}.dump()));
  EXPECT_EQ(back["path"], restored.string());
  EXPECT_EQ(back["count"], result["count"]);
  // The suggested name swaps the desensitised suffix for the restored one instead of appending a
  // second suffix.
  EXPECT_EQ(platform_.dialogs.records().back().default_name, "contract（还原）.docx");
  EXPECT_EQ(platform_.dialogs.records().back().title, messages::kSaveRestoredTitle);
  // Text is compared rather than bytes, because a rewritten docx archive may differ from the
  // source while saying the same.
  EXPECT_EQ(load_document_plain(restored).value().text, text);
}

TEST_F(DocumentCommandsTest, APdfOpensWithItsPagesAndExportsItsTextAsWord) {
  testing_support::PdfPageContent page;
  page.runs = {{72, 720, 12, "Contact 13812345678 about the contract signed today"}};
  const fs::path source = temp_.path() / "合同.pdf";
  testing_support::write_bytes(source, testing_support::hand_pdf({page}));
  const Json info = Json::parse(open(source));
  EXPECT_EQ(info["name"], "合同.pdf");
  EXPECT_EQ(info["kind"], "PDF");
  // The page was made without a line end; the newline comes from reading the PDF and is part of
  // the text that spans are counted in.
  EXPECT_EQ(info["text"], "Contact 13812345678 about the contract signed today\n");
  EXPECT_EQ(info["converted_from"], "pdf");
  EXPECT_EQ(info["export_ext"], "docx");
  EXPECT_EQ(info["ocr"], false);
  EXPECT_EQ(info["redactable"], true);
  // One page was made, so one pair is expected. Comparing the dumped text also fixes that the
  // numbers are written as decimals.
  EXPECT_EQ(info["pages"].dump(), "[[595.0,842.0]]");

  const fs::path exported = temp_.path() / "合同（脱敏）.docx";
  platform_.dialogs.push(DialogAnswer::choose(exported));
  const Json result =
      Json::parse(answer("export_file", phone_spans(info["text"].get<std::string>())));
  EXPECT_EQ(result["path"], exported.string());
  EXPECT_EQ(platform_.dialogs.records().back().default_name, "合同（脱敏）.docx");
  const Result<Document> copy = load_document_plain(exported);
  ASSERT_TRUE(copy) << copy.error().display();
  // The export of a PDF is a new Word document and not an edited PDF, which matches the
  // `export_ext` of docx above.
  EXPECT_EQ(copy->kind, FileKind::Word);
  EXPECT_EQ(copy->text.find(kPhone), std::string::npos) << copy->text;
  EXPECT_NE(copy->text.find("Contact "), std::string::npos) << copy->text;
  // Its blacked-out copy is a PDF of pictures only: no text can be read out of it.
  const fs::path blacked = temp_.path() / "合同（涂黑）.pdf";
  // Both exports take the same spans: the first replaces the text, this one blacks out its place
  // on the page. The number occurs once, hence the count of 1.
  platform_.dialogs.push(DialogAnswer::choose(blacked));
  const Json black =
      Json::parse(answer("export_redacted", phone_spans(info["text"].get<std::string>())));
  EXPECT_EQ(black["path"], blacked.string());
  EXPECT_EQ(black["count"], 1);
  EXPECT_EQ(platform_.dialogs.records().back().default_name, "合同（涂黑）.pdf");
  const Result<Document> pictures = load_document_plain(blacked);
  // Loading is expected to fail; `pictures->text` is evaluated only if it succeeds, to show what
  // could still be read.
  ASSERT_FALSE(pictures) << pictures->text;
  // It reads as a scan: only recognition could find words in it.
  EXPECT_TRUE(pictures.error().kind == ErrorKind::NeedsOcr ||
              pictures.error().kind == ErrorKind::OcrNotReady)
      << pictures.error().display();
}

TEST_F(DocumentCommandsTest, AWord97FileIsExportedAndRestoredAsDocx) {
  const fs::path source = temp_.path() / "旧合同.doc";
  // The old binary file is built in memory; each `\r` ends a paragraph, as Word stores it.
  ASSERT_TRUE(write_file_atomically(
      source, testing_support::doc_bytes(testing_support::word_streams(
                  {testing_support::wide(u"乙方 张三\r手机 13812345678\r")}))));
  const Json info = Json::parse(open(source));
  EXPECT_EQ(info["kind"], "Word");
  EXPECT_EQ(info["converted_from"], "doc");
  EXPECT_EQ(info["export_ext"], "docx");
  const std::string text = info["text"];
  EXPECT_NE(text.find(kPhone), std::string::npos) << text;

  const fs::path exported = temp_.path() / "旧合同（脱敏）.docx";
  platform_.dialogs.push(DialogAnswer::choose(exported));
  const Json result = Json::parse(answer("export_file", phone_spans(text)));
  EXPECT_EQ(result["path"], exported.string());
  EXPECT_EQ(platform_.dialogs.records().back().default_name, "旧合同（脱敏）.docx");
  const Result<Document> copy = load_document_plain(exported);
  ASSERT_TRUE(copy) << copy.error().display();
  // The export is a docx in its own right, so loading it needs no conversion and the field stays
  // empty.
  EXPECT_FALSE(copy->converted_from);
  EXPECT_EQ(copy->text.find(kPhone), std::string::npos) << copy->text;

  const fs::path restored = temp_.path() / "旧合同（还原）.docx";
  platform_.dialogs.push(DialogAnswer::choose(restored));
  answer("restore_path", Json{{"path", exported.string()}}.dump());
  EXPECT_EQ(platform_.dialogs.records().back().default_name, "旧合同（还原）.docx");
  // Compared with the text first read from the .doc, so the round trip through docx must neither
  // lose nor add a character, paragraph ends included.
  EXPECT_EQ(load_document_plain(restored).value().text, text);
}

TEST_F(DocumentCommandsTest, AnExcel97FileIsExportedAndRestoredAsXlsx) {
  const fs::path source = temp_.path() / "旧名单.xls";
  // The name and the number are put in two cells of sheet "S", so the export has to replace one
  // cell and leave the other's text in place.
  ASSERT_TRUE(write_file_atomically(
      source, testing_support::xls_bytes(testing_support::biff_workbook(
                  "", {{"S", testing_support::biff_label(0, 0, u"张三") +
                                 testing_support::biff_label(0, 1, u"13812345678")}}))));
  const Json info = Json::parse(open(source));
  EXPECT_EQ(info["kind"], "Excel");
  EXPECT_EQ(info["converted_from"], "xls");
  EXPECT_EQ(info["export_ext"], "xlsx");
  const std::string text = info["text"];
  EXPECT_NE(text.find(kPhone), std::string::npos) << text;

  const fs::path exported = temp_.path() / "旧名单（脱敏）.xlsx";
  platform_.dialogs.push(DialogAnswer::choose(exported));
  // Offsets are taken from the loaded text, so whatever the loader puts between cells is already
  // counted.
  const Json result = Json::parse(answer("export_file", phone_spans(text)));
  EXPECT_EQ(result["path"], exported.string());
  EXPECT_EQ(platform_.dialogs.records().back().default_name, "旧名单（脱敏）.xlsx");
  const Result<Document> copy = load_document_plain(exported);
  ASSERT_TRUE(copy) << copy.error().display();
  EXPECT_FALSE(copy->converted_from);
  EXPECT_EQ(copy->text.find(kPhone), std::string::npos) << copy->text;

  const fs::path restored = temp_.path() / "旧名单（还原）.xlsx";
  platform_.dialogs.push(DialogAnswer::choose(restored));
  answer("restore_path", Json{{"path", exported.string()}}.dump());
  // The text read from the restored xlsx must equal the text read from the old .xls, which covers
  // the cell boundaries as well as the number.
  EXPECT_EQ(load_document_plain(restored).value().text, text);
}

TEST_F(DocumentCommandsTest, CopiesNeverReplaceTheirSource) {
  const fs::path source = text_file("合同.txt", "电话 13812345678");
  open(source);
  struct Case {
    const char* label;
    fs::path chosen;
  };
  // Joining "." keeps it in the path, so the second row is a different string for the same file.
  // Comparing path texts alone would let it through.
  const Case cases[] = {
      {"same path", source},
      {"another spelling", temp_.path() / "." / "合同.txt"},
  };
  for (const Case& c : cases) {
    // An answer is pushed for each attempt because the refusal comes after the user has chosen,
    // when the target is known.
    platform_.dialogs.push(DialogAnswer::choose(c.chosen));
    EXPECT_EQ(error("export_file", phone_spans("电话 13812345678")), kCannotOverwriteSource)
        << c.label;
  }
  // A link to the source counts as the source.
  fs::create_symlink(source, temp_.path() / "link.txt");
  // Writing through the link would change the file it points to, so the target has to be resolved
  // before it is compared.
  platform_.dialogs.push(DialogAnswer::choose(temp_.path() / "link.txt"));
  EXPECT_EQ(error("export_file", phone_spans("电话 13812345678")), kCannotOverwriteSource);
  EXPECT_EQ(read_file(source).value(), "电话 13812345678");

  // Restoring is refused the same way, after the placeholders were recorded by an export.
  const fs::path exported = temp_.path() / "合同（脱敏）.txt";
  // For the restore the exported copy is the source, so choosing that same path again has to be
  // refused although it is not the original contract.
  platform_.dialogs.push(DialogAnswer::choose(exported));
  answer("export_file", phone_spans("电话 13812345678"));
  const std::string masked = read_file(exported).value();
  platform_.dialogs.push(DialogAnswer::choose(exported));
  EXPECT_EQ(error("restore_path", Json{{"path", exported.string()}}.dump()),
            kCannotOverwriteSource);
  EXPECT_EQ(read_file(exported).value(), masked);
}

TEST_F(DocumentCommandsTest, CommandsWithoutWhatTheyNeedAnswerWithoutADialog) {
  const fs::path plain = text_file("plain.txt", "没有占位符的文字");
  struct Case {
    const char* command;
    std::string args;
    std::string_view error;
  };
  // Nothing has been opened yet, so both exports stop at the missing document. The restores fail
  // on the file itself, one holding no placeholders and the other of an unsupported type.
  const Case cases[] = {
      {"export_file", R"({"spans":[]})", messages::kNoOpenDocument},
      {"export_redacted", R"({"spans":[]})", messages::kNoOpenDocument},
      {"restore_path", Json{{"path", plain.string()}}.dump(), messages::kNoPlaceholdersFound},
      {"restore_path", Json{{"path", (temp_.path() / "x.zip").string()}}.dump(),
       "不支持的文件类型：.zip"},
  };
  for (const Case& c : cases) EXPECT_EQ(error(c.command, c.args), c.error) << c.command;
  // Closing leaves nothing open; a Word document has no pages to black out.
  open(contract());
  // A document is open now, so this error is about its kind and no longer about a missing
  // document.
  EXPECT_EQ(error("export_redacted", R"({"spans":[]})"), messages::kOnlyPagesBlackOut);
  EXPECT_EQ(answer("close_file"), "null");
  // Closing again with nothing open is not an error.
  EXPECT_EQ(answer("close_file"), "null");
  EXPECT_EQ(error("export_file", R"({"spans":[]})"), messages::kNoOpenDocument);
  // Covers the whole test: a command that cannot go on must say so before it asks the user for a
  // path.
  EXPECT_TRUE(platform_.dialogs.records().empty());
}

TEST_F(DocumentCommandsTest, CancelledDialogsAnswerNullAndWriteNothing) {
  open(text_file("a.txt", "电话 13812345678"));
  // No answer was pushed, so the save dialog counts as cancelled and the export answers null
  // rather than an error.
  EXPECT_EQ(answer("export_file", phone_spans("电话 13812345678")), "null");
  platform_.dialogs.push(DialogAnswer::choose(temp_.path() / "a（脱敏）.txt"));
  answer("export_file", phone_spans("电话 13812345678"));
  EXPECT_EQ(answer("restore_file"), "null");
  platform_.dialogs.push(DialogAnswer::choose(temp_.path() / "a（脱敏）.txt"));
  EXPECT_EQ(answer("restore_file"), "null");  // the save dialog is cancelled
  const std::vector<DialogRecord> dialogs = platform_.dialogs.records();
  // In order: the cancelled save, the completed save, the cancelled restore picker, the picker
  // that chose the copy, and the cancelled save of the restored file.
  ASSERT_EQ(dialogs.size(), 5u);
  EXPECT_EQ(dialogs[2].title, messages::kRestoreDocumentTitle);
  EXPECT_EQ(dialogs[4].default_name, "a（还原）.txt");
  EXPECT_FALSE(fs::exists(temp_.path() / "a（还原）.txt"));
}

TEST_F(DocumentCommandsTest, ThePendingFileIsHandedOverOnce) {
  EXPECT_EQ(answer("take_pending_file"), "null");
  *state_.lock_pending_file() = temp_.path() / "合同.docx";
  // Taking the path empties the slot, so the next call answers null again. The expected text is
  // built through Json to get the same quoting and escaping as the answer.
  EXPECT_EQ(answer("take_pending_file"), Json((temp_.path() / "合同.docx").string()).dump());
  EXPECT_EQ(answer("take_pending_file"), "null");
}

}  // namespace
}  // namespace kovra
