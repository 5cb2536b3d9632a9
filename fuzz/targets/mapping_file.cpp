// Fuzzes the mapping-table file (.kvmap) as importing it goes: `parse_mapping` on any bytes, the
// table merged into a session that already holds entries, then a few new placeholders taken. A
// refused file gets the one message for all; the merged session is written as a file that reads
// back to the same table, and a new placeholder never takes a key that stands for another text.
#include "kovra/mapping_file.h"

#include <string>

#include "fuzz_target.h"
#include "kovra/masking.h"
#include "kovra/messages.h"

namespace kovra::fuzz {
namespace {

// The session an import lands in: a few placeholders handed out and one user replacement.
MaskSession working_session() {
  MaskSession session;
  (void)placeholder_for(session, Kind::Person, "张三");
  (void)placeholder_for(session, Kind::Person, "李四");
  (void)placeholder_for(session, Kind::Phone, "13812345678");
  (void)override_replacement(session, Kind::Org, "星河科技", "甲公司");
  return session;
}

bool has_user_replacement(const MaskSession& session, Kind kind, std::string_view original) {
  for (const ReplacementOverride& o : session.custom) {
    if (o.kind == kind && o.original == original) return true;
  }
  return false;
}

}  // namespace
}  // namespace kovra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovra;
  using namespace kovra::fuzz;
  const Result<Mapping> imported = parse_mapping(input_text(data, size));
  if (!imported) {
    fuzz_expect(imported.error().kind == ErrorKind::Format, "a refused table is a format error");
    fuzz_expect(imported.error().message == kMappingNotOurs, "a refused table gets one message");
    return 0;
  }
  MaskSession session = working_session();
  merge_mapping(session, *imported);

  const Result<Mapping> back = parse_mapping(mapping_file_text(session));
  fuzz_expect(back.has_value(), "the written table reads back");
  fuzz_expect(back->entries == session.entries, "the written entries read back the same");
  fuzz_expect(back->custom == session.custom, "the written replacements read back the same");

  for (const Kind kind : {Kind::Person, Kind::Phone, Kind::Ip, Kind::Custom}) {
    const std::string original = "新的原文";
    const std::string key = placeholder_for(session, kind, original);
    if (has_user_replacement(session, kind, original)) continue;
    const auto entry = session.entries.find(key);
    fuzz_expect(entry != session.entries.end() && entry->second == original,
                "a new placeholder stands for its own text");
  }
  return 0;
}
