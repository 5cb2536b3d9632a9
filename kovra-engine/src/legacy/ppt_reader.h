// Reading the text of a PowerPoint 97-2003 presentation (.ppt): the texts of the record tree of
// its "PowerPoint Document" stream, grouped by slide, with the speaker notes gathered into one
// extra slide at the end. Formatting, layout and pictures are not read. Loading hands the slides
// to the PowerPoint package builder and reads the new package like any .pptx.
//
//   Result<std::vector<std::vector<std::string>>> slides = read_ppt97(bytes);
//
// Slides are started by each slide entry of the slide list and by each slide container, so one
// slide of the presentation may give two entries: its placeholder texts, then its shapes' texts.
// Texts of masters and handouts are never read. Bounded: record levels below 64 are ignored and
// every record advances the walk by at least its header. Stateless; safe to call from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/error.h"

namespace kovra {

// The slides of the .ppt file held in `bytes`, each a list of texts (none empty); an empty list
// when the presentation holds no text. Fails (`ErrorKind::Format`) with the compound file
// reader's errors, "文件里缺少 PowerPoint Document" without the stream, and "文件设置了打开密码，
// 请先在 Office 里取消密码" for an encrypted presentation (its Current User stream says so, or
// its record tree holds an encryption container). Malformed records never fail the walk.
Result<std::vector<std::vector<std::string>>> read_ppt97(std::string_view bytes);

// Where in the record tree a walk stands.
enum class PptContext { TopLevel, SlideList, Slide, Notes, Masters };

// What a walk collects: the slides and notes in stream order, before the clean-up of
// `read_ppt97`, and whether an encryption container was met.
struct PptWalk {
  std::vector<std::vector<std::string>> slides;
  std::vector<std::string> notes;
  bool encrypted = false;
};

// Walks the records of `stream` in [start, end) at `depth`, appending to `walk`. The recursive
// half of `read_ppt97`, on its own for tests.
void walk_ppt_records(std::string_view stream, std::size_t start, std::size_t end,
                      PptContext context, int depth, PptWalk& walk);

}  // namespace kovra
