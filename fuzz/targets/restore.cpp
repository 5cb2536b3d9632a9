// Fuzzes restore's placeholder reader: `restore_text` on any UTF-8 text against a session with
// numbered placeholders and user replacement texts, and the loose and strict placeholder forms at
// every position. A text without an opening bracket and without any replacement text comes back
// byte for byte; every restored text is UTF-8.
#include "mask/restore.h"

#include <string>

#include "fuzz_target.h"
#include "mask/maintenance.h"
#include "mask/placeholder_forms.h"
#include "mask/session.h"
#include "text/utf8.h"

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

bool may_restore_something(std::string_view text, const MaskSession& session) {
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (opening_bracket_at(text, pos) > 0) return true;
  }
  for (const ReplacementOverride& o : session.custom) {
    if (text.find(o.replacement) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace
}  // namespace kovra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovra;
  using namespace kovra::fuzz;
  const std::string_view text = input_text(data, size);
  if (!utf8_valid(text)) return 0;

  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const std::size_t bracket = opening_bracket_at(text, pos);
    if (bracket == 0) continue;
    if (const auto loose = parse_loose_placeholder(text, pos + bracket)) {
      fuzz_expect(loose->end > pos + bracket && loose->end <= text.size(),
                  "a loose placeholder ends inside the text after its bracket");
      (void)parse_strict_placeholder(text.substr(pos, loose->end - pos));
    }
  }

  const MaskSession& session = restoring_session();
  const std::string restored = restore_text(text, session);
  fuzz_expect(utf8_valid(restored), "a restored text is UTF-8");
  if (!may_restore_something(text, session)) {
    fuzz_expect(restored == text, "a text with nothing to restore comes back byte for byte");
  }
  return 0;
}
