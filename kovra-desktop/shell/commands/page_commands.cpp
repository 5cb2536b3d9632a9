// The page view's reads of the open document: `page_image` draws one page as a JPEG data URL,
// `auto_boxes` finds a page's red seals and QR codes, `span_boxes` places character ranges of the
// document text on the pages. Each holds the open-document lock for its whole work (rendering,
// searching and encoding included) and takes no other.
#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "commands/command_table.h"
#include "commands/messages.h"
#include "kovra/page_views.h"
#include "records/page_box_json.h"

namespace kovra {
namespace {

// The narrowest and widest page picture drawn, whatever the page asks for.
constexpr std::uint32_t kMinPageWidth = 200;
constexpr std::uint32_t kMaxPageWidth = 2400;

constexpr std::string_view kJpegDataUrlPrefix = "data:image/jpeg;base64,";

std::uint32_t clamp_page_width(std::uint32_t width) {
  return std::clamp(width, kMinPageWidth, kMaxPageWidth);
}

// "data:image/jpeg;base64," and the bytes in standard padded Base64.
std::string jpeg_data_url(std::string_view jpeg) {
  std::string out(kJpegDataUrlPrefix);
  const std::size_t prefix = out.size();
  const std::size_t encoded =
      sodium_base64_encoded_len(jpeg.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(prefix + encoded);
  sodium_bin2base64(out.data() + prefix, encoded,
                    reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero sodium writes
  return out;
}

CommandResult page_image(CommandContext& context, const CommandArgs& args) {
  auto page = args.required("page", position_from_json);
  if (!page) return std::unexpected(std::move(page.error()));
  auto width = args.required("width", u32_from_json);
  if (!width) return std::unexpected(std::move(width.error()));
  Locked<std::optional<OpenDocument>> open = context.state.lock_open_document();
  if (!*open) return std::unexpected(std::string(messages::kNoOpenDocument));
  Result<std::string> jpeg = page_image_jpeg((*open)->document, *page, clamp_page_width(*width));
  if (!jpeg) return error_answer(jpeg.error());
  return OrderedJson(jpeg_data_url(*jpeg));
}

CommandResult auto_boxes(CommandContext& context, const CommandArgs& args) {
  auto page = args.required("page", position_from_json);
  if (!page) return std::unexpected(std::move(page.error()));
  Locked<std::optional<OpenDocument>> open = context.state.lock_open_document();
  if (!*open) return std::unexpected(std::string(messages::kNoOpenDocument));
  Result<std::vector<AutoBox>> found = auto_boxes_for_page((*open)->document, *page);
  if (!found) return error_answer(found.error());
  OrderedJson out = OrderedJson::array();
  for (const AutoBox& box : *found) out.push_back(labelled_box_json(box.label, box.rect));
  return out;
}

CommandResult span_boxes(CommandContext& context, const CommandArgs& args) {
  auto ranges = args.required("ranges", char_ranges_from_json);
  if (!ranges) return std::unexpected(std::move(ranges.error()));
  std::vector<std::vector<PageBox>> lists;
  {
    Locked<std::optional<OpenDocument>> open = context.state.lock_open_document();
    if (!*open) return OrderedJson::array();
    lists.reserve(ranges->size());
    for (const CharRange& range : *ranges) {
      lists.push_back(span_boxes_for_ranges((*open)->document, range.start, range.end));
    }
  }
  return page_box_lists_json(lists);
}

constexpr std::array kCommands{
    Command{"page_image", CommandRun::Async, page_image},
    Command{"auto_boxes", CommandRun::Async, auto_boxes},
    Command{"span_boxes", CommandRun::Sync, span_boxes},
};

}  // namespace

std::span<const Command> page_commands() { return kCommands; }

}  // namespace kovra
