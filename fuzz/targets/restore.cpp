// Fuzzes restore's placeholder reader: `restore_text` on any UTF-8 text against a session with
// numbered placeholders and user replacement texts, and the strict placeholder form through
// `reindex_session` with each line of the text as a key of the mapping table. A text without an
// opening bracket and without any replacement text comes back byte for byte; every restored text
// is UTF-8, and counting the user replacement texts turned back restores the same text; after
// the rebuild a new placeholder never takes a key that stands for another text.
#include <string>

#include "fuzz_target.h"
#include "kovra/masking.h"
#include "kovra/text.h"

namespace kovra::fuzz {
namespace {

// A session after masking a short text and setting two user replacements, one of them a
// character that occurs in ordinary text.
const MaskSession& restoring_session() {
  static const MaskSession session = [] {
    MaskSession s;
    for (int i = 0; i < 11; ++i) (void)placeholder_for(s, Kind::Person, "人" + std::to_string(i));
    (void)placeholder_for(s, Kind::Ip, "10.0.0.1");
    (void)placeholder_for(s, Kind::Email, "zs@example.com");
    (void)placeholder_for(s, Kind::Address, "北京市海淀区");
    (void)override_replacement(s, Kind::Org, "星河科技", "甲公司");
    (void)override_replacement(s, Kind::Custom, "某", "的");
    return s;
  }();
  return session;
}

// Whether restoring could change anything: an opening bracket of a placeholder ("[", "【" or
// "［") or a user replacement text occurs in `text`.
bool may_restore_something(std::string_view text, const MaskSession& session) {
  for (const std::string_view bracket : {"[", "【", "［"}) {
    if (text.find(bracket) != std::string_view::npos) return true;
  }
  for (const ReplacementOverride& o : session.custom) {
    if (text.find(o.replacement) != std::string_view::npos) return true;
  }
  return false;
}

// The session with each line of `text` added as a key of its mapping table, rebuilt as importing
// a table does, then asked for new placeholders.
void expect_rebuilt_counters_hold(std::string_view text) {
  MaskSession session = restoring_session();
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    session.entries.emplace(std::string(text.substr(start, end - start)), "表中的原文");
    start = end + 1;
  }
  reindex_session(session);
  for (const Kind kind : {Kind::Person, Kind::Ip, Kind::Phone, Kind::Custom}) {
    const std::string original = "新的原文";
    const std::string key = placeholder_for(session, kind, original);
    const auto entry = session.entries.find(key);
    fuzz_expect(entry != session.entries.end() && entry->second == original,
                "a new placeholder stands for its own text");
  }
}

}  // namespace
}  // namespace kovra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovra;
  using namespace kovra::fuzz;
  const std::string_view text = input_text(data, size);
  if (!utf8_valid(text)) return 0;

  const MaskSession& session = restoring_session();
  const std::string restored = restore_text(text, session);
  fuzz_expect(utf8_valid(restored), "a restored text is UTF-8");
  if (!may_restore_something(text, session)) {
    fuzz_expect(restored == text, "a text with nothing to restore comes back byte for byte");
  }
  const RestoreOutcome counted = restore_text_counted(text, session);
  fuzz_expect(counted.text == restored, "counting restores the same text");
  for (const RestoredReplacement& turned_back : counted.replacements) {
    fuzz_expect(turned_back.count > 0 && text.find(turned_back.replacement) != std::string::npos,
                "a replacement counted as turned back occurs in the text");
  }
  expect_rebuilt_counters_hold(text);
  return 0;
}
