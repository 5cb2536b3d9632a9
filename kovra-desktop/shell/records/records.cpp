/*
 * Builds the preview answer and the batch events, writes the records as JSON objects and reads
 * batch jobs back. The event makers start from a default event and fill in only what suits the
 * status, so the fields they leave alone come out as null, 0 or an empty list. Each record_json
 * assigns its keys one after another, and OrderedJson keeps that order, so moving an assignment
 * changes the written text. Lists of records go through records_json, which picks the overload by
 * element type.
 */
#include "records/records.h"

#include <algorithm>
#include <array>

#include "kovra/json_record.h"

namespace kovra {
namespace {

// An optional text as a string or null.
OrderedJson optional_text(const std::optional<std::string>& text) {
  // Only an unset optional becomes null; a text that is set but empty is written as "".
  return text ? OrderedJson(*text) : OrderedJson(nullptr);
}

}  // namespace

PreviewResult make_preview_result(std::vector<PreviewSegment> segments) {
  PreviewResult result;
  for (const PreviewSegment& segment : segments) {
    // The test is whether a placeholder is set, not whether it has text. The pieces "Tel " without
    // a placeholder and "138" with placeholder "[P]" join to "Tel [P]".
    result.masked += segment.placeholder ? *segment.placeholder : segment.text;
  }
  // The move has to follow the loop, which still reads the segments.
  result.segments = std::move(segments);
  return result;
}

BatchItemEvent batch_item_running(std::uint64_t index) {
  BatchItemEvent event;
  event.index = index;
  event.status = kBatchRunning;
  return event;
}

BatchItemEvent batch_item_progress(std::uint64_t index, std::uint64_t page, std::uint64_t pages) {
  // Progress keeps the status "running"; a set page is all that tells it from the event for the
  // start of the file.
  BatchItemEvent event = batch_item_running(index);
  event.page = std::pair{page, pages};
  return event;
}

BatchItemEvent batch_item_done(std::uint64_t index, std::string out,
                               std::span<const Span> replaced) {
  BatchItemEvent event;
  event.index = index;
  event.status = kBatchDone;
  // Both count and kinds come from the same spans, and count_kinds counts each span once, so the
  // numbers in kinds add up to count.
  event.count = replaced.size();
  event.out = std::move(out);
  event.kinds = count_kinds(replaced);
  return event;
}

// count stays 0, and out, page and kinds stay unset or empty, even if progress was reported for
// the file before.
BatchItemEvent batch_item_error(std::uint64_t index, std::string message) {
  BatchItemEvent event;
  event.index = index;
  event.status = kBatchError;
  event.message = std::move(message);
  return event;
}

// Tallies by label in a vector, adding a label when it first turns up. Spans labelled A, B, B, C
// give (A,1), (B,2), (C,1), and after sorting (B,2), (A,1), (C,1).
std::vector<std::pair<std::string, std::uint64_t>> count_kinds(std::span<const Span> spans) {
  std::vector<std::pair<std::string, std::uint64_t>> counts;
  for (const Span& span : spans) {
    const std::string_view label = kind_label(span.kind);
    // Entries are matched on the label's text, so kinds that share a label would share an entry.
    // The search is linear over the distinct labels, not over the spans.
    const auto it = std::find_if(counts.begin(), counts.end(),
                                 [&](const auto& entry) { return entry.first == label; });
    if (it != counts.end()) {
      ++it->second;
    } else {
      counts.emplace_back(std::string(label), 1);
    }
  }
  // The sort must be stable: it keeps equal counts in the order of first appearance that the loop
  // set up.
  std::stable_sort(counts.begin(), counts.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return counts;
}

OrderedJson record_json(const PreviewSegment& segment) {
  OrderedJson out = OrderedJson::object();
  out["text"] = segment.text;
  out["placeholder"] = optional_text(segment.placeholder);
  // Kind and placeholder are written independently; neither is derived from the other.
  out["kind"] = segment.kind ? OrderedJson(kind_name(*segment.kind)) : OrderedJson(nullptr);
  return out;
}

OrderedJson record_json(const PreviewResult& result) {
  OrderedJson out = OrderedJson::object();
  out["segments"] = records_json(result.segments);
  out["masked"] = result.masked;
  return out;
}

OrderedJson record_json(const DocInfo& info) {
  OrderedJson out = OrderedJson::object();
  out["name"] = info.name;
  out["kind"] = info.kind;
  out["text"] = info.text;
  out["converted_from"] = optional_text(info.converted_from);
  out["export_ext"] = info.export_ext;
  out["ocr"] = info.ocr;
  out["redactable"] = info.redactable;
  // A document without pages gets an empty array here, not null.
  OrderedJson pages = OrderedJson::array();
  for (const auto& [width, height] : info.pages) {
    pages.push_back(OrderedJson::array({float32_json(width), float32_json(height)}));
  }
  out["pages"] = std::move(pages);
  return out;
}

OrderedJson record_json(const ExportResult& result) {
  OrderedJson out = OrderedJson::object();
  out["path"] = result.path;
  out["count"] = result.count;
  return out;
}

OrderedJson record_json(const BatchFile& file) {
  OrderedJson out = OrderedJson::object();
  out["path"] = file.path;
  out["name"] = file.name;
  out["rel"] = file.rel;
  out["kind"] = file.kind;
  out["size"] = file.size;
  return out;
}

// Writes the object form, one of the two forms batch_job_from_json accepts.
OrderedJson record_json(const BatchJob& job) {
  OrderedJson out = OrderedJson::object();
  out["path"] = job.path;
  out["rel"] = job.rel;
  return out;
}

OrderedJson record_json(const BatchItemEvent& event) {
  OrderedJson out = OrderedJson::object();
  out["index"] = event.index;
  out["status"] = event.status;
  out["count"] = event.count;
  out["out"] = optional_text(event.out);
  out["message"] = optional_text(event.message);
  // Page 3 of 10 is written as [3,10].
  out["page"] = event.page ? OrderedJson::array({event.page->first, event.page->second})
                           : OrderedJson(nullptr);
  OrderedJson kinds = OrderedJson::array();
  // Pairs in an array carry the sorted order as part of the value; the members of a JSON object
  // have no order a reader must keep.
  for (const auto& [label, n] : event.kinds) kinds.push_back(OrderedJson::array({label, n}));
  out["kinds"] = std::move(kinds);
  return out;
}

OrderedJson record_json(const BatchDoneEvent& event) {
  OrderedJson out = OrderedJson::object();
  out["done"] = event.done;
  out["failed"] = event.failed;
  out["cancelled"] = event.cancelled;
  out["total_spans"] = event.total_spans;
  // An empty folder text would be written as "", so whoever fills the event has to leave out_dir
  // unset to get null.
  out["out_dir"] = optional_text(event.out_dir);
  return out;
}

OrderedJson record_json(const ClipboardActionEvent& event) {
  OrderedJson out = OrderedJson::object();
  out["action"] = event.action;
  out["count"] = event.count;
  out["ok"] = event.ok;
  out["message"] = event.message;
  return out;
}

OrderedJson record_json(const StatusInfo& status) {
  OrderedJson out = OrderedJson::object();
  out["version"] = status.version;
  // The order is that of the pair, by default ["Ctrl+Alt+M","Ctrl+Alt+R"].
  out["shortcuts"] = OrderedJson::array({status.shortcuts.first, status.shortcuts.second});
  out["model_ready"] = status.model_ready;
  out["model_error"] = optional_text(status.model_error);
  out["mapping_count"] = status.mapping_count;
  out["dict_count"] = status.dict_count;
  return out;
}

OrderedJson record_json(const Scheme& scheme) {
  OrderedJson out = OrderedJson::object();
  out["id"] = scheme.id;
  out["name"] = scheme.name;
  out["desc"] = scheme.desc;
  OrderedJson kinds = OrderedJson::array();
  // Schemes carry kind_name, whereas the kinds of a batch item carry kind_label; the two are not
  // interchangeable for a reader.
  for (const Kind kind : scheme.kinds) kinds.push_back(kind_name(kind));
  out["kinds"] = std::move(kinds);
  out["style"] = style_name(scheme.style);
  return out;
}

OrderedJson record_json(const UpdateInfo& info) {
  OrderedJson out = OrderedJson::object();
  out["current"] = info.current;
  out["version"] = info.version;
  out["notes"] = info.notes;
  return out;
}

Result<BatchJob> batch_job_from_json(const Json& value) {
  BatchJob job;
  // The readers write straight into the local job, which is returned only if the whole record was
  // read. Their order counts too, since the array form is matched by position: ["a.docx","x"]
  // gives path "a.docx" and rel "x".
  const std::array<RecordFieldReader, 2> fields{{
      field_into("path", true, job.path, text_from_json),
      field_into("rel", true, job.rel, text_from_json),
  }};
  Result<void> read = read_record(value, {}, "BatchJob", fields);
  if (!read) return std::unexpected(std::move(read.error()));
  return job;
}

Result<std::vector<BatchJob>> batch_jobs_from_json(const Json& value) {
  // read_list passes a place along with each element; the lambda drops it because
  // batch_job_from_json takes only the value.
  return read_list<BatchJob>(value, {}, [](const Json& element, const JsonPlace&) {
    return batch_job_from_json(element);
  });
}

}  // namespace kovra
