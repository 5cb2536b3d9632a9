/*
 * Compares the JSON text of the records exactly, so the order of keys, explicit nulls and the form
 * of numbers are all part of what is checked. Most tests build a record, pass it through
 * record_json and write it compactly. The batch jobs go the other way: JSON is read into jobs, and
 * a failed reading is compared by its message. The tests are tables of input and expected text
 * that share no state.
 */
#include "records/records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovra {
namespace {

// Turns both outcomes into one string, so a table row can state success as "ok" or name the
// expected message in the same column.
template <class T>
std::string error_of(const Result<T>& result) {
  return result ? "ok" : result.error().message;
}

TEST(RecordsTest, AnswerRecordsWriteEveryKeyInOrder) {
  // The records are filled by position, so these rows depend on the order in which the fields are
  // declared, not just on their names.
  DocInfo text_file{"说明.txt", "文本", "正文", std::nullopt, "txt", false, false, {}};
  // The last page height is given as the integer 792 and still has to come out as 792.0, since
  // page sizes are written as decimals.
  DocInfo pdf{"a.pdf", "PDF", "", "pdf", "docx", false, true, {{595.0f, 842.0f}, {612.5f, 792}}};
  StatusInfo status;
  status.version = "0.9.2";
  status.mapping_count = 3;
  status.dict_count = 2;
  // Copied after the version and the counts are set, so the two status rows differ in model_error
  // alone: null in one, the message in the other. The shortcuts and model_ready keep their
  // defaults in both.
  StatusInfo failed_model = status;
  failed_model.model_error = "模型文件缺失";
  struct Case {
    OrderedJson json;
    const char* text;
  };
  const Case cases[] = {
      {record_json(text_file),
       R"({"name":"说明.txt","kind":"文本","text":"正文","converted_from":null,"export_ext":"txt",)"
       R"("ocr":false,"redactable":false,"pages":[]})"},
      {record_json(pdf),
       R"({"name":"a.pdf","kind":"PDF","text":"","converted_from":"pdf","export_ext":"docx",)"
       R"("ocr":false,"redactable":true,"pages":[[595.0,842.0],[612.5,792.0]]})"},
      {record_json(ExportResult{"/tmp/a（脱敏）.docx", 4}),
       R"({"path":"/tmp/a（脱敏）.docx","count":4})"},
      {record_json(BatchFile{"/d/x/a.doc", "a.doc", "x", "Word", 1024}),
       R"({"path":"/d/x/a.doc","name":"a.doc","rel":"x","kind":"Word","size":1024})"},
      {record_json(BatchDoneEvent{2, 1, true, 7, "/out"}),
       R"({"done":2,"failed":1,"cancelled":true,"total_spans":7,"out_dir":"/out"})"},
      {record_json(BatchDoneEvent{0, 0, false, 0, std::nullopt}),
       R"({"done":0,"failed":0,"cancelled":false,"total_spans":0,"out_dir":null})"},
      {record_json(ClipboardActionEvent{"restore", 0, false, "没找到可还原的占位符"}),
       R"({"action":"restore","count":0,"ok":false,"message":"没找到可还原的占位符"})"},
      {record_json(status),
       R"({"version":"0.9.2","shortcuts":["Ctrl+Alt+M","Ctrl+Alt+R"],"model_ready":false,)"
       R"("model_error":null,"mapping_count":3,"dict_count":2})"},
      {record_json(failed_model),
       R"({"version":"0.9.2","shortcuts":["Ctrl+Alt+M","Ctrl+Alt+R"],"model_ready":false,)"
       R"("model_error":"模型文件缺失","mapping_count":3,"dict_count":2})"},
      {record_json(UpdateInfo{"0.9.2", "0.9.3", ""}),
       R"({"current":"0.9.2","version":"0.9.3","notes":""})"},
      {record_json(Scheme{"x", "名", "说明", {Kind::Person, Kind::Region}, Style::Partial}),
       R"({"id":"x","name":"名","desc":"说明","kinds":["Person","Region"],"style":"Partial"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(write_compact(c.json), c.text);

  // Checks the start of the list alone: it has to be an array whose first scheme is general, with
  // id written before name. The other built-in schemes are left open.
  const std::string schemes = write_compact(records_json(builtin_schemes()));
  EXPECT_TRUE(schemes.starts_with(R"([{"id":"general","name":")")) << schemes;
}

TEST(RecordsTest, PreviewPiecesAlwaysCarryPlaceholderAndKind) {
  // The masked text is joined from the pieces, taking the placeholder where there is one and the
  // text otherwise: 电话, then [手机号1] in place of the number, then 。. Pieces without a placeholder
  // still write both keys, as null.
  const PreviewResult result = make_preview_result({
      {"电话", std::nullopt, std::nullopt},
      {"13800138000", "[手机号1]", Kind::Phone},
      {"。", std::nullopt, std::nullopt},
  });
  EXPECT_EQ(write_compact(record_json(result)),
            R"({"segments":[{"text":"电话","placeholder":null,"kind":null},)"
            R"({"text":"13800138000","placeholder":"[手机号1]","kind":"Phone"},)"
            R"({"text":"。","placeholder":null,"kind":null}],"masked":"电话[手机号1]。"})");
  EXPECT_EQ(write_compact(record_json(make_preview_result({}))), R"({"segments":[],"masked":""})");
}

TEST(RecordsTest, BatchItemEventsTakeTheirFourForms) {
  // Five spans of three kinds. Person comes from a rule, from Ner and from Dict, yet counts as one
  // group of 3, so the source plays no part. Phone and Email have 1 each and stay in the order of
  // their first spans, at 0 and 9.
  const std::vector<Span> replaced = {
      {0, 2, Kind::Phone, Source::Rule},    {3, 5, Kind::Person, Source::Rule},
      {6, 8, Kind::Person, Source::Ner},    {9, 11, Kind::Email, Source::Rule},
      {12, 14, Kind::Person, Source::Dict},
  };
  struct Case {
    BatchItemEvent event;
    const char* text;
  };
  // The four forms share one set of keys, and what does not apply is null, 0 or an empty list.
  // Progress keeps the status running and differs from a plain start by its page pair, such as
  // [2,5].
  const Case cases[] = {
      {batch_item_running(0),
       R"({"index":0,"status":"running","count":0,"out":null,"message":null,"page":null,"kinds":[]})"},
      {batch_item_progress(3, 2, 5),
       R"({"index":3,"status":"running","count":0,"out":null,"message":null,"page":[2,5],"kinds":[]})"},
      // Largest count first; equal counts keep the order of their first span.
      {batch_item_done(1, "/o/a（脱敏）.docx", replaced),
       R"({"index":1,"status":"done","count":5,"out":"/o/a（脱敏）.docx","message":null,"page":null,)"
       R"("kinds":[["人名",3],["手机号",1],["邮箱",1]]})"},
      {batch_item_error(2, "文件格式异常，无法读取"),
       R"({"index":2,"status":"error","count":0,"out":null,"message":"文件格式异常，无法读取",)"
       R"("page":null,"kinds":[]})"},
  };
  for (const Case& c : cases) EXPECT_EQ(write_compact(record_json(c.event)), c.text);
}

TEST(RecordsTest, BatchJobsReadFromObjectsAndPairs) {
  struct Case {
    const char* json;
    const char* error;
    // Left empty in the failing rows, where it is not compared.
    std::vector<BatchJob> jobs = {};
  };
  // A job is either an object with path and rel or an array of exactly those two in that order.
  // Further keys such as name are ignored, while a third array element is an error. A rel of null
  // is a wrong type and does not count as missing.
  const Case cases[] = {
      {"[]", "ok", {}},
      {R"([{"path":"/a.docx","rel":"","name":"a.docx"},["/b.pdf","sub"]])",
       "ok",
       {{"/a.docx", ""}, {"/b.pdf", "sub"}}},
      {R"([{"rel":""}])", "missing field `path`"},
      {R"([{}])", "missing field `path`"},
      {R"([{"path":"/a"}])", "missing field `rel`"},
      {R"([{"path":1,"rel":""}])", "invalid type: integer `1`, expected a string"},
      {R"([{"path":"/a","rel":null}])", "invalid type: null, expected a string"},
      {R"([["/a"]])", "invalid length 1, expected struct BatchJob with 2 elements"},
      {R"([["/a","",""]])", "invalid length 3, expected fewer elements in array"},
      {R"(["/a"])", R"(invalid type: string "/a", expected struct BatchJob)"},
      {R"({"path":"/a","rel":""})", "invalid type: map, expected a sequence"},
      // The first failing job decides.
      {R"([["/a",""],{"path":2},[1]])", "invalid type: integer `2`, expected a string"},
  };
  for (const Case& c : cases) {
    // The texts are all well-formed JSON, so the errors come from reading the jobs and not from
    // the parser.
    const Result<std::vector<BatchJob>> jobs = batch_jobs_from_json(Json::parse(c.json));
    EXPECT_EQ(error_of(jobs), c.error) << c.json;
    // The jobs exist only after a successful reading; a row expecting an error stops at the
    // message check above.
    if (jobs) {
      EXPECT_EQ(*jobs, c.jobs) << c.json;
    }
  }
}

}  // namespace
}  // namespace kovra
