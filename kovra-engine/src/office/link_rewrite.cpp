/*
 * Passes the link texts of an Office part through a caller's transform and leaves the XML around
 * them as it was. rewrite_links finds the places: external targets in relationship parts, field
 * codes and tooltip or display attributes in other parts. Each goes through transform_xml_text,
 * which decodes it, calls the transform and escapes a changed result. transform_link_text does the
 * replacing on plain text: first the known pairs, then masking of whatever the detection rules
 * still find.
 */
#include "office/link_rewrite.h"

#include <algorithm>
#include <vector>

#include "kovra/engine.h"
#include "kovra/regex.h"
#include "kovra/text.h"
#include "office/pattern_replace.h"
#include "office/relationships.h"
#include "office/xml_text.h"

namespace kovra {
namespace {

// The quote right after the equals sign keeps TargetMode from matching. The static is compiled on
// the first call and then shared.
const Regex& target_attribute() {
  static const Regex re = Regex::builtin(R"re(\bTarget="([^"]*)")re");
  return re;
}

// A field code: start tag, text, end tag. The word boundary after the element name is written out
// as in relationships.h, so that the pattern runs on the linear-time engine.
const Regex& field_codes() {
  static const Regex re =
      Regex::builtin(R"((<w:instrText(?:[^\w>][^>]*)?>)([^<]*)(</w:instrText>))");
  return re;
}

// The value holds no double quote, so each search runs at most to the next quote.
const Regex& link_text_attributes() {
  static const Regex re = Regex::builtin(R"re(\b(w:tooltip|tooltip|display)="([^"]*)")re");
  return re;
}

constexpr std::string_view kExternalTargetMode = "TargetMode=\"External\"";

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The character must have passed is_hex_digit; anything else gives a meaningless number.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// The bytes of `text` with each "%" followed by two hexadecimal digits, or by "+" and one, turned
// into that byte; every other byte copied.
std::string percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both following characters must exist, so a "%4" at the end is copied as it stands. "%40"
    // gives 4 * 16 + 0 = 64, the byte "@".
    if (text[i] == '%' && i + 2 < text.size()) {
      const char a = text[i + 1];
      const char b = text[i + 2];
      if ((is_hex_digit(a) || a == '+') && is_hex_digit(b)) {
        const int high = a == '+' ? 0 : hex_value(a);
        out.push_back(static_cast<char>(high * 16 + hex_value(b)));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// Decides which detected kinds are masked in links. A kind not listed here is left in the link
// text.
bool is_tracked_kind(Kind kind) {
  switch (kind) {
    case Kind::Phone:
    case Kind::Landline:
    case Kind::IdNumber:
    case Kind::BankCard:
    case Kind::Email:
    case Kind::Passport:
      return true;
    default:
      return false;
  }
}

// `text` with every occurrence of `from` (not empty) replaced by `to`, left to right without
// overlap.
std::string replaced_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t copied = 0;
  // The search goes on after the match in the source text, so the inserted text is not searched
  // again. An empty from would find the same place forever.
  for (std::size_t at = text.find(from); at != std::string_view::npos;
       at = text.find(from, at + from.size())) {
    out.append(text.substr(copied, at - copied));
    out.append(to);
    copied = at + from.size();
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace

std::string transform_xml_text(const LinkTransform& transform, std::string_view raw,
                               bool is_attribute) {
  std::string text = xml_unescape(raw);
  if (text.find('%') != std::string::npos) {
    std::string decoded = percent_decoded(text);
    // Decoding is kept just when it gives valid UTF-8; a text with "%FF" keeps its percent signs.
    if (utf8_valid(decoded)) text = std::move(decoded);
  }
  const std::string changed = transform(text);
  // The comparison is with the decoded text, and an unchanged link returns raw, so "a%40b" keeps
  // its spelling although the transform saw "a@b".
  if (changed == text) return std::string(raw);
  std::string escaped = xml_escape(changed);
  if (!is_attribute) return escaped;
  // A bare double quote would end the attribute value early.
  return replaced_all(escaped, "\"", "&quot;");
}

std::string rewrite_links(std::string_view name, std::string_view xml,
                          const LinkTransform& transform) {
  if (name.ends_with(".rels")) {
    return replace_matches(relationship_elements(), xml, [&](const RegexMatch& m) {
      const std::string_view element = xml.substr(m.start, m.end - m.start);
      // Targets without this mode name parts inside the package, and changing them would break the
      // links between parts.
      if (element.find(kExternalTargetMode) == std::string_view::npos) return std::string(element);
      const std::optional<RegexMatch> target = target_attribute().find(element);
      if (!target) return std::string(element);
      const RegexMatch::Group value = target->group(1);
      std::string out(element.substr(0, value.start));
      out += transform_xml_text(transform, element.substr(value.start, value.end - value.start),
                                /*is_attribute=*/true);
      out.append(element.substr(value.end));
      return out;
    });
  }
  // Two passes: the attributes are searched in the result of the field-code pass, so the second
  // callback must read its groups from codes, not from xml.
  const std::string codes = replace_matches(field_codes(), xml, [&](const RegexMatch& m) {
    std::string out(group_text(xml, m, 1));
    out += transform_xml_text(transform, group_text(xml, m, 2), /*is_attribute=*/false);
    out += group_text(xml, m, 3);
    return out;
  });
  return replace_matches(link_text_attributes(), codes, [&](const RegexMatch& m) {
    std::string out(group_text(codes, m, 1));
    out += "=\"";
    out += transform_xml_text(transform, group_text(codes, m, 2), /*is_attribute=*/true);
    out += "\"";
    return out;
  });
}

std::string transform_link_text(const LinkPairs& pairs, MaskSession& session,
                                std::string_view text) {
  std::string out(text);
  // Pairs apply in list order, and a later pair also sees the text that an earlier one put in.
  for (const auto& [original, replacement] : pairs) {
    if (!original.empty() && out.find(original) != std::string::npos) {
      out = replaced_all(out, original, replacement);
    }
  }
  // Indexed after the pairs are applied, because the spans must refer to the text that mask_text
  // receives.
  const TextIndex index = index_text(out);
  std::vector<Span> spans = detect_rules(index);
  std::erase_if(spans, [](const Span& s) { return !is_tracked_kind(s.kind); });
  if (spans.empty()) return out;
  return mask_text(out, spans, session);
}

}  // namespace kovra
