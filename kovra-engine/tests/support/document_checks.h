// Checks every loaded Office document must pass, whatever its content: the segments lie in text
// order without overlapping, each names bytes of a part the document holds, and a text run's
// bytes decode to exactly the characters it stands for.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kovra/documents.h"
#include "kovra/engine.h"
#include "kovra/text.h"
#include "office/xml_text.h"

namespace kovra::testing_support {

// What detection found in a loaded document's text: its spans and the texts they cover.
struct DetectedItems {
  std::vector<Span> spans;
  std::set<std::string> texts;
};

// Detects a loaded document's text as the application does with an opened file and checks that
// every one of `items` is among the texts found.
inline DetectedItems expect_items_detected(const std::string& text,
                                           const std::vector<std::string>& items) {
  DetectedItems found;
  Engine engine = engine_new();
  Result<std::vector<Span>> spans = detect_spans(engine, text, false);
  EXPECT_TRUE(spans) << spans.error().display();
  if (!spans) return found;
  found.spans = std::move(*spans);
  const TextIndex index = index_text(text);
  for (const Span& s : found.spans) found.texts.insert(text_slice(index, s.start, s.end));
  for (const std::string& item : items) {
    EXPECT_TRUE(found.texts.contains(item)) << item << " not detected in:\n" << text;
  }
  return found;
}

inline void expect_segments_consistent(const Document& doc, const std::string& what) {
  const TextIndex index = index_text(doc.text);
  std::size_t previous_end = 0;
  for (std::size_t i = 0; i < doc.segments.size(); ++i) {
    const Segment& s = doc.segments[i];
    SCOPED_TRACE(what + ", segment " + std::to_string(i));
    ASSERT_GE(s.char_start, previous_end);
    ASSERT_LE(s.char_start + s.char_len, index.size());
    previous_end = s.char_start + s.char_len;
    const auto part = doc.parts.find(s.entry);
    ASSERT_NE(part, doc.parts.end());
    ASSERT_LE(s.start, s.end);
    ASSERT_LE(s.end, part->second.size());
    const std::string raw = part->second.substr(s.start, s.end - s.start);
    const std::string piece = text_slice(index, s.char_start, s.char_start + s.char_len);
    if (!s.cell) {
      EXPECT_EQ(xml_unescape(raw), piece);
    } else {
      EXPECT_TRUE(raw.starts_with("<c")) << raw;
      EXPECT_TRUE(raw.ends_with("</c>") || raw.ends_with("/>")) << raw;
    }
  }
  if (doc.shared_strings) {
    const auto part = doc.parts.find(*doc.shared_strings);
    ASSERT_NE(part, doc.parts.end()) << what;
    for (const ByteRange& r : doc.shared_string_ranges) {
      ASSERT_LE(r.end, part->second.size()) << what;
      EXPECT_EQ(part->second.compare(r.start, 3, "<si"), 0) << what;
    }
  }
}

}  // namespace kovra::testing_support
