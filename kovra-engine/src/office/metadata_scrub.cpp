#include "office/metadata_scrub.h"

#include "kovra/regex.h"
#include "office/pattern_replace.h"

namespace kovra {
namespace {

// The properties whose text is emptied. The attributes of a start tag (group 2) may not end in a
// slash: an empty-element tag such as <dc:title /> has no content and no end tag, and taking it
// for a start tag would swallow what follows up to the next closing property tag.
const Regex& text_properties() {
  static const Regex re = Regex::builtin(
      R"((?s)<(dc:creator|cp:lastModifiedBy|dc:title|dc:subject|cp:keywords|dc:description|)"
      R"(cp:category|cp:contentStatus|Manager|Company|Template|HyperlinkBase)(\s(?:[^>]*[^>/])?)?>)"
      R"(.*?</(?:dc:creator|cp:lastModifiedBy|dc:title|dc:subject|cp:keywords|dc:description|)"
      R"(cp:category|cp:contentStatus|Manager|Company|Template|HyperlinkBase)>)");
  return re;
}

const Regex& date_properties() {
  static const Regex re = Regex::builtin(
      R"((?s)<(dcterms:created|dcterms:modified|cp:lastPrinted)(\s(?:[^>]*[^>/])?)?>.*?)"
      R"(</(?:dcterms:created|dcterms:modified|cp:lastPrinted)>)");
  return re;
}

const Regex& custom_text_values() {
  static const Regex re =
      Regex::builtin(R"((?s)<(vt:lpwstr|vt:lpstr|vt:bstr)>.*?</(?:vt:lpwstr|vt:lpstr|vt:bstr)>)");
  return re;
}

// Attributes naming people or times in Word parts. The value holds no double quote, so each
// search runs at most to the next quote: linear in the text.
const Regex& people_attributes() {
  static const Regex re = Regex::builtin(
      R"(\b(w:author|w:initials|w15:author|w15:userId|w15:providerId|w:date)="[^"]*")");
  return re;
}

const Regex& author_elements() {
  static const Regex re = Regex::builtin(R"((?s)<author>.*?</author>)");
  return re;
}

const Regex& author_attributes() {
  static const Regex re =
      Regex::builtin(R"(\b(name|initials|userId|displayName|providerId)="[^"]*")");
  return re;
}

// "<$1$2>" + `content` + "</$1>".
std::string element_with(std::string_view xml, const RegexMatch& m, std::string_view content) {
  const std::string_view name = group_text(xml, m, 1);
  std::string out = "<";
  out += name;
  out += group_text(xml, m, 2);
  out += ">";
  out += content;
  out += "</";
  out += name;
  out += ">";
  return out;
}

}  // namespace

std::string scrub_metadata(std::string_view name, std::string_view xml) {
  if (name == "docProps/app.xml" || name == "docProps/core.xml") {
    const std::string emptied = replace_matches(
        text_properties(), xml, [&](const RegexMatch& m) { return element_with(xml, m, ""); });
    return replace_matches(date_properties(), emptied, [&](const RegexMatch& m) {
      return element_with(emptied, m, kScrubbedDate);
    });
  }
  if (name == "docProps/custom.xml") {
    return replace_matches(custom_text_values(), xml,
                           [&](const RegexMatch& m) { return element_with(xml, m, ""); });
  }
  std::string out = replace_matches(people_attributes(), xml, [&](const RegexMatch& m) {
    const std::string_view attribute = group_text(xml, m, 1);
    return std::string(attribute) + "=\"" +
           std::string(attribute == "w:date" ? kScrubbedDate : "") + "\"";
  });
  if (name.starts_with("xl/comments") || name.starts_with("xl/threadedComments") ||
      name.starts_with("xl/persons")) {
    out = replace_matches(author_elements(), out,
                          [](const RegexMatch&) { return std::string("<author></author>"); });
  }
  if (name.starts_with("ppt/commentAuthors") || name.starts_with("ppt/authors") ||
      name.starts_with("xl/persons")) {
    const std::string before = std::move(out);
    out = replace_matches(author_attributes(), before, [&](const RegexMatch& m) {
      return std::string(group_text(before, m, 1)) + "=\"\"";
    });
  }
  return out;
}

}  // namespace kovra
