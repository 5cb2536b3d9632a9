/*
 * Keeps a small on-disk list of scrubbed, merged error reports until an upload has taken them.
 * Recording scrubs and cuts the message, then under the queue's lock loads the file, raises or
 * adds a record and writes everything back; the file, not memory, holds the state between calls.
 * An upload works from the snapshot of pending_errors and passes it to remove_sent_errors, which
 * subtracts the sent counts. The crash hook feeds the process-wide queue, so set_error_queue has
 * to run first for crashes to be recorded.
 */
#include "app/error_queue.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "app/messages.h"
#include "app/private_items.h"
#include "kovra/files.h"
#include "kovra/json_record.h"
#include "kovra/regex.h"
#include "kovra/text.h"

namespace kovra {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxFingerprintChars = 120;
// The standard 64-bit FNV-1a parameters. Other values would change the fingerprints, and new
// errors would no longer merge with records already in the file.
constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

// The process-wide queue, created at most once.
struct QueueSlot {
  std::mutex lock;
  std::unique_ptr<ErrorQueue> queue;
  // Lets error_queue() read the pointer without taking the lock, which only serialises creation.
  std::atomic<ErrorQueue*> current{nullptr};
};

QueueSlot& queue_slot() {
  static QueueSlot slot;
  return slot;
}

// `text` as valid UTF-8: patterns may only run on valid text.
std::string valid_text(std::string_view text) {
  return utf8_valid(text) ? std::string(text) : utf8_repair(text);
}

// Replaces every match of `re` in `text` by what `replacement(text, match)` answers.
template <class Replacement>
std::string replace_all(const Regex& re, std::string_view text, Replacement&& replacement,
                        bool groups = false) {
  std::string out;
  // End of the last match copied so far: the text between two matches is appended unchanged, and
  // the tail after the last one is added at the end.
  std::size_t copied = 0;
  re.for_each(
      text,
      [&](const RegexMatch& m) {
        out.append(text, copied, m.start - copied);
        out += replacement(text, m);
        copied = m.end;
      },
      groups);
  out.append(text, copied);
  return out;
}

std::string replace_all_with(const Regex& re, std::string_view text, std::string_view with) {
  return replace_all(re, text, [with](std::string_view, const RegexMatch&) { return with; });
}

// Every non-overlapping occurrence of `needle` replaced by `with`, left to right.
std::string replace_text(std::string_view text, std::string_view needle, std::string_view with) {
  // The needle must not be empty: find would then hit at pos each time without moving on, and the
  // loop would not end. Inserted text is not searched again.
  std::string out;
  std::size_t pos = 0;
  while (true) {
    std::size_t hit = text.find(needle, pos);
    if (hit == std::string_view::npos) break;
    out.append(text, pos, hit - pos);
    out += with;
    pos = hit + needle.size();
  }
  out.append(text, pos);
  return out;
}

// The home folder as text: HOME, or USERPROFILE when HOME is not set at all.
std::optional<std::string> home_folder() {
  const char* home = std::getenv("HOME");
  if (!home) home = std::getenv("USERPROFILE");
  if (!home) return std::nullopt;
  return valid_text(home);
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  std::int64_t sum;
  if (__builtin_add_overflow(a, b, &sum)) {
    // A sum can only overflow in the direction of b, so its sign picks the limit: the largest
    // value plus 1 stays the largest value.
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
  }
  return sum;
}

// A queued report's count: a signed 64-bit integer.
Result<std::int64_t> count_from_json(const Json& value) {
  // Signed and unsigned values are handled apart, because is_number_integer holds for both. An
  // unsigned value above the int64 maximum is refused instead of wrapping to a negative count.
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned() &&
      value.get<std::uint64_t>() <=
          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return static_cast<std::int64_t>(value.get<std::uint64_t>());
  }
  return fail(invalid_type_error(value, "i64"));
}

// One record of the file, as an object with its four members or an array of its four values.
std::optional<QueuedError> queued_error_from_json(const Json& value, const JsonDocument& doc,
                                                  const std::string& pointer) {
  QueuedError record;
  const std::array<RecordFieldReader, 4> fields{{
      field_into("fingerprint", true, record.fingerprint, text_from_json),
      field_into("kind", true, record.kind, text_from_json),
      field_into("message", true, record.message, text_from_json),
      field_into("count", true, record.count, count_from_json),
  }};
  if (!read_record(value, JsonPlace{&doc, pointer}, "QueuedError", fields)) return std::nullopt;
  return record;
}

// Writes the queue file, creating its folder; failures are ignored.
void store_queue(const fs::path& file, const std::map<std::string, QueuedError>& records) {
  std::error_code ec;
  // The error_code overload keeps a failure from throwing. A bare file name has no parent and
  // needs no folder.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  (void)write_file_atomically(file, write_error_queue(records));
}

}  // namespace

void set_error_queue(const fs::path& file) {
  QueueSlot& slot = queue_slot();
  std::lock_guard guard(slot.lock);
  // Keeping the first queue means pointers already handed out by error_queue() stay valid.
  if (slot.queue) return;
  slot.queue = std::make_unique<ErrorQueue>(file);
  // Published only once the queue is built; the release store pairs with the acquire load in
  // error_queue(), so a reader that sees the pointer also sees a complete object.
  slot.current.store(slot.queue.get(), std::memory_order_release);
}

ErrorQueue* error_queue() { return queue_slot().current.load(std::memory_order_acquire); }

std::map<std::string, QueuedError> load_error_queue(const fs::path& file) {
  Result<std::string> text = read_utf8_file(file, kErrorQueueFileMaxBytes);
  if (!text) return {};
  Result<JsonDocument> doc = parse_json(*text);
  if (!doc || !doc->value.is_object()) return {};
  std::map<std::string, QueuedError> records;
  for (const auto& [key, value] : doc->value.items()) {
    std::optional<QueuedError> record =
        queued_error_from_json(value, *doc, member_pointer("", key));
    // One bad record discards the whole file, so callers see either the full queue or an empty
    // one.
    if (!record) return {};
    records.insert_or_assign(key, std::move(*record));
  }
  return records;
}

std::string write_error_queue(const std::map<std::string, QueuedError>& records) {
  // Keeps members in insertion order, so the fixed field order comes from the assignments below
  // and the record order from the sorted map.
  OrderedJson out = OrderedJson::object();
  for (const auto& [key, record] : records) {
    OrderedJson item = OrderedJson::object();
    item["fingerprint"] = record.fingerprint;
    item["kind"] = record.kind;
    item["message"] = record.message;
    item["count"] = record.count;
    out[key] = std::move(item);
  }
  return write_compact(out);
}

void record_error(ErrorQueue& queue, std::string_view kind, std::string_view message) {
  // Scrubbed whole, then cut: a cut never leaves the start of an item behind.
  std::string scrubbed = report_safe_text(message);
  std::string text(utf8_prefix(scrubbed, kMaxQueuedMessageChars));
  if (trim_white(std::string_view(text)).empty()) return;

  std::lock_guard guard(queue.lock_);
  std::map<std::string, QueuedError> records = load_error_queue(queue.file_);
  // Computed from the cut text, so it matches the stored message; errors that differ only beyond
  // the cut merge. It must also precede the move of text below.
  std::string fingerprint = error_fingerprint(kind, text);
  if (auto it = records.find(fingerprint); it != records.end()) {
    it->second.count = saturating_add(it->second.count, 1);
  } else if (records.size() < kMaxQueuedErrors) {
    records.emplace(fingerprint, QueuedError{fingerprint, std::string(kind), std::move(text), 1});
  }
  store_queue(queue.file_, records);
}

std::vector<QueuedError> pending_errors(ErrorQueue& queue) {
  std::map<std::string, QueuedError> records;
  {
    std::lock_guard guard(queue.lock_);
    records = load_error_queue(queue.file_);
  }
  std::vector<QueuedError> out;
  out.reserve(records.size());
  for (auto& [key, record] : records) out.push_back(std::move(record));
  return out;
}

void clear_error_queue(ErrorQueue& queue) {
  std::lock_guard guard(queue.lock_);
  std::error_code ec;
  fs::remove(queue.file_, ec);
}

void remove_sent_errors(ErrorQueue& queue, std::span<const QueuedError> sent) {
  std::lock_guard guard(queue.lock_);
  std::map<std::string, QueuedError> records = load_error_queue(queue.file_);
  for (const QueuedError& done : sent) {
    auto it = records.find(done.fingerprint);
    if (it == records.end()) continue;
    // With 5 queued and 3 sent, 2 remain for the next upload; with 3 queued and 3 sent the record
    // goes. Erasing on a smaller queued count as well keeps counts from reaching zero or below.
    if (it->second.count <= done.count) {
      records.erase(it);
    } else {
      it->second.count -= done.count;
    }
  }
  if (records.empty()) {
    std::error_code ec;
    fs::remove(queue.file_, ec);
  } else {
    store_queue(queue.file_, records);
  }
}

std::string scrub_report_text(std::string_view input) {
  std::string text = valid_text(input);

  // The length limit skips an empty home or one such as "/", which would turn each slash in the
  // message into "~". The literal replacement also covers homes outside the folders the next
  // pattern knows.
  if (std::optional<std::string> home = home_folder(); home && home->size() >= 4) {
    text = replace_text(text, *home, "~");
  }

  // Stops at the next separator, so "/home/ann/a.txt" becomes "~/a.txt", and the file name step
  // below then makes it "~/[文件].txt".
  static const Regex user_folder =
      Regex::builtin(R"((?i)(/Users/|/home/|[A-Z]:\\Users\\)[^/\\\s:：，,]+)");
  text = replace_all_with(user_folder, text, "~");

  // The extension ends at a word boundary or right before a Han character (a message such as
  // 打开报价单.xlsx失败 has no boundary there, yet names a file).
  static const Regex file_name = Regex::builtin(
      R"((?i)[^\s/\\:：，,“”\x22'<>|]+\.(docx?|docm|xlsx?|xlsm|pptx?|pptm|pdf|txt|md|csv|png|jpe?g|tiff?|bmp|webp|kvmap|kvscheme)(?:\b|(?=\p{Han})))");
  // The final true requests capture groups, which the callback needs to copy the extension as
  // written: "Offer.PDF" becomes "[文件].PDF".
  text = replace_all(
      file_name, text,
      [](std::string_view subject, const RegexMatch& m) {
        RegexMatch::Group ext = m.group(1);
        std::string out(messages::kScrubbedFile);
        out.append(subject, ext.start, ext.end - ext.start);
        return out;
      },
      true);

  static const Regex email = Regex::builtin(R"([\w.+-]+@[\w-]+(\.[\w-]+)+)");
  text = replace_all_with(email, text, messages::kScrubbedEmail);

  // Shorter runs such as page or line numbers stay readable: "12345" is kept, "123456" becomes
  // "#".
  static const Regex long_number = Regex::builtin(R"(\d{6,})");
  return replace_all_with(long_number, text, "#");
}

// Strips the parts that vary between occurrences: 打开“报价单.xlsx”失败：第12页 loses its quoted name and
// becomes 打开失败：第0页, so the same failure on another file and page gets the same hash.
std::string error_fingerprint(std::string_view kind, std::string_view input) {
  static const Regex quoted = Regex::builtin(R"(["“'「（(][^"”'」）)]{0,80}["”'」）)])");
  static const Regex digits = Regex::builtin(R"(\d+)");
  std::string text = replace_all_with(quoted, valid_text(input), "");
  text = replace_all_with(digits, text, "0");

  std::string kept;
  std::size_t chars = 0;
  // The limit counts kept characters only, so white space does not use it up. Decoding relies on
  // the text having been made valid UTF-8 above.
  for (std::size_t i = 0; i < text.size() && chars < kMaxFingerprintChars;) {
    char32_t c;
    std::size_t len = decode_at(text, i, c);
    if (!is_white_space(c)) {
      kept.append(text, i, len);
      ++chars;
    }
    i += len;
  }

  std::uint64_t hash = kFnvOffset;
  for (std::string_view part : {kind, std::string_view(kept)}) {
    // Bytes are read as unsigned char because a negative char would sign-extend and disturb the
    // upper bits of the hash. The multiplication wraps modulo 2^64, as FNV-1a expects.
    for (unsigned char byte : part) {
      hash ^= byte;
      hash *= kFnvPrime;
    }
  }
  // Sixteen digits and the terminator; the zero padding keeps each hash at full width.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(kind) + ":" + hex;
}

void crash_panic_hook(const PanicInfo& info, const PanicHook& previous) {
  // Records before calling the previous hook, so the report is written even if that hook does not
  // return. Without a queue the crash is just passed on.
  if (ErrorQueue* queue = error_queue()) {
    std::string text(messages::kCrashPrefix);
    text += info.file + ":" + std::to_string(info.line) + "：" + info.message.value_or("");
    record_error(*queue, kErrorKindCrash, text);
  }
  if (previous) previous(info);
}

void install_crash_panic_hook() {
  // The old hook has to be taken before the new one is set; the other way round this hook would
  // capture itself and call itself without end. A second installation would stack and count each
  // crash twice.
  PanicHook previous = take_panic_hook();
  set_panic_hook([previous = std::move(previous)](const PanicInfo& info) {
    crash_panic_hook(info, previous);
  });
}

}  // namespace kovra
