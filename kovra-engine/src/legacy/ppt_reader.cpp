// The PowerPoint 97-2003 reader: a walk over the record tree of the presentation stream.

#include "legacy/ppt_reader.h"

#include <cstdint>
#include <set>

#include "base/byte_order.h"
#include "kovra/text.h"
#include "legacy/compound_file.h"
#include "legacy/legacy_text.h"
#include "legacy/messages.h"

namespace kovra {
namespace {

constexpr int kMaxDepth = 64;
constexpr std::size_t kHeaderBytes = 8;

// Record types.
constexpr std::uint16_t kSlide = 1006;
constexpr std::uint16_t kNotes = 1008;
constexpr std::uint16_t kSlidePersistAtom = 1011;
constexpr std::uint16_t kMainMaster = 1016;
constexpr std::uint16_t kHandout = 4041;
constexpr std::uint16_t kTextCharsAtom = 4000;
constexpr std::uint16_t kTextBytesAtom = 4008;
constexpr std::uint16_t kSlideListWithText = 4080;
constexpr std::uint16_t kCryptSession10Container = 12052;

// The header token of the Current User stream of an encrypted presentation.
constexpr std::uint32_t kEncryptedToken = 0xF3D1C4DF;

// The context decides where a text goes: notes to their own list, master texts nowhere, everything
// else to the slide opened last. The replacement works byte by byte on UTF-8, which is sound
// because bytes below 0x80 never occur inside a multi-byte sequence.
void add_text(std::string text, PptContext context, PptWalk& walk) {
  for (char& c : text) {
    if (c == '\x0B' || c == '\r') c = '\n';
  }
  switch (context) {
    case PptContext::Notes:
      walk.notes.push_back(std::move(text));
      break;
    case PptContext::Masters:
      break;
    default:
      // Text met before any slide was started still needs a slide to hold it, and back() on an
      // empty vector is undefined.
      if (walk.slides.empty()) walk.slides.emplace_back();
      walk.slides.back().push_back(std::move(text));
  }
}

bool blank_or_star(std::string_view text) {
  const std::string_view trimmed = trim_white(text);
  return trimmed.empty() || trimmed == "*";
}

// True when the Current User stream's header token marks the presentation as encrypted.
bool current_user_says_encrypted(const CompoundFile& file) {
  const Result<std::string> user = read_cfb_stream(file, "Current User");
  // The size test comes first because the token occupies bytes 12 to 15. A Current User stream
  // that cannot be read counts as not encrypted, and the walk can still find an encryption
  // container.
  return user && user->size() >= 16 && le_u32_at(*user, 12) == kEncryptedToken;
}

}  // namespace

// Each round reads one 8-byte header, handles the body by type and moves on to the next sibling;
// containers recurse over their own body with the context their children need. Slides and notes go
// into the shared `walk`, so the order of the records decides which slide a text joins.
void walk_ppt_records(std::string_view stream, std::size_t start, std::size_t end,
                      PptContext context, int depth, PptWalk& walk) {
  if (depth > kMaxDepth) return;
  end = std::min(end, stream.size());
  std::size_t p = start;
  while (p + kHeaderBytes <= end) {
    const std::uint16_t version_instance = le_u16_at(stream, p);
    const std::uint16_t type = le_u16_at(stream, p + 2);
    const std::uint32_t length = le_u32_at(stream, p + 4);
    const std::size_t body = p + kHeaderBytes;
    // A length running past the parent is cut to the parent's end. Comparing with the room left,
    // instead of adding first, keeps the sum from overflowing.
    const std::size_t body_end = length > end - body ? end : body + length;
    const bool container = (version_instance & 0xF) == 0xF;
    // The first field packs two values: the low 4 bits, 0xF for a container, and the instance
    // above them. 0x002F is thus a container of instance 2.
    const std::uint16_t instance = version_instance >> 4;
    const std::string_view bytes = stream.substr(body, body_end - body);
    switch (type) {
      case kSlide:
        // The new slide must exist before the recursion, since add_text appends to the last one.
        walk.slides.emplace_back();
        walk_ppt_records(stream, body, body_end, PptContext::Slide, depth + 1, walk);
        break;
      case kNotes:
        walk_ppt_records(stream, body, body_end, PptContext::Notes, depth + 1, walk);
        break;
      case kSlidePersistAtom:
        // Notes and master lists can hold this record too, but there it must not open a slide.
        if (context == PptContext::SlideList) walk.slides.emplace_back();
        break;
      case kMainMaster:
      case kHandout:
        // Leaving the switch without recursing skips the whole subtree, because the step below
        // goes to the end of the body.
        break;
      case kTextCharsAtom:
        add_text(utf16le_to_utf8(bytes), context, walk);
        break;
      case kTextBytesAtom:
        add_text(decode_8bit_text(bytes), context, walk);
        break;
      case kSlideListWithText: {
        // The instance tells what the list holds: 0 slides, 2 notes; the others are treated as
        // masters, so add_text discards their texts.
        const PptContext inner = instance == 0   ? PptContext::SlideList
                                 : instance == 2 ? PptContext::Notes
                                                 : PptContext::Masters;
        walk_ppt_records(stream, body, body_end, inner, depth + 1, walk);
        break;
      }
      case kCryptSession10Container:
        walk.encrypted = true;
        break;
      default:
        // An unknown container passes its own context down, so texts nested deeper still reach the
        // right slide or the notes. Unknown atoms are ignored.
        if (container) walk_ppt_records(stream, body, body_end, context, depth + 1, walk);
    }
    p = body_end;
  }
}

Result<std::vector<std::vector<std::string>>> read_ppt97(std::string_view bytes) {
  const Result<CompoundFile> file = open_compound_file(bytes);
  if (!file) return fail(file.error());
  const Result<std::string> stream = read_cfb_stream(*file, "PowerPoint Document");
  if (!stream) return fail(stream.error());
  if (current_user_says_encrypted(*file)) {
    return fail(ErrorKind::Format, std::string(legacy_messages::kPptEncrypted));
  }
  PptWalk walk;
  walk_ppt_records(*stream, 0, stream->size(), PptContext::TopLevel, 0, walk);
  if (walk.encrypted) return fail(ErrorKind::Format, std::string(legacy_messages::kPptEncrypted));

  std::vector<std::vector<std::string>> slides;
  for (std::vector<std::string>& slide : walk.slides) {
    std::set<std::string> seen;
    std::vector<std::string> kept;
    for (std::string& text : slide) {
      // Repeats are dropped within one slide only, as `seen` starts empty for each. The set keeps
      // its own copy, so moving the text afterwards is fine.
      if (blank_or_star(text) || !seen.insert(text).second) continue;
      kept.push_back(std::move(text));
    }
    // Slides left without text vanish, so an index in the result is not a slide number of the
    // presentation.
    if (!kept.empty()) slides.push_back(std::move(kept));
  }
  std::vector<std::string> notes;
  for (std::string& text : walk.notes) {
    if (!blank_or_star(text)) notes.push_back(std::move(text));
  }
  if (!notes.empty()) {
    // The heading is added only when some note survived, so a presentation without notes gets no
    // extra slide.
    notes.insert(notes.begin(), std::string(legacy_messages::kSpeakerNotesHeading));
    slides.push_back(std::move(notes));
  }
  return slides;
}

}  // namespace kovra
