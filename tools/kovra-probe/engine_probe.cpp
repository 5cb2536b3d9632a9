// kovra-probe, the engine subcommands: rules, detect, mask and restore on standard input.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "kovra/engine.h"
#include "kovra/json_record.h"
#include "kovra/kinds.h"
#include "kovra/mapping_file.h"
#include "kovra/masking.h"
#include "kovra/text.h"
#include "probe.h"

namespace kovra {
namespace {

int input_error(std::string_view message) {
  std::cerr << "kovra-probe: " << message << '\n';
  return 2;
}

std::optional<std::string> read_stdin() {
  std::string text;
  // A file on standard input is read into a buffer of its size: grown by doubling, the buffer of
  // a long text would hold up to half as much again unused for the whole run.
  struct stat info {};
  if (fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    text.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[1 << 16];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, n);
  if (!utf8_valid(text)) return std::nullopt;
  return text;
}

// Appends `text` as a JSON string, written as every JSON record of kovra is.
void append_json_string(std::string& out, std::string_view text) {
  out += write_compact(Json(text));
}

void append_number(std::string& out, std::uint64_t n) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, end);
}

// The bytes of a text's character ranges, found by walking forward from the start of the range
// asked for before: the spans of an answer come ordered by start, so that the walks over a whole
// answer read the text about once, and no index of the text is needed.
class CharRanges {
 public:
  explicit CharRanges(std::string_view text) : text_(text) {}

  // The bytes of characters [a, b), or those of the text that lie there.
  std::string_view bytes(std::uint64_t a, std::uint64_t b) {
    if (a < start_char_) start_char_ = 0, start_byte_ = 0;
    start_byte_ += utf8_prefix(text_.substr(start_byte_), a - start_char_).size();
    start_char_ = a;
    const std::string_view rest = text_.substr(start_byte_);
    return utf8_prefix(rest, b > a ? b - a : 0);
  }

 private:
  std::string_view text_;
  std::uint64_t start_char_ = 0;  // the start of the range asked for last, and its byte
  std::size_t start_byte_ = 0;
};

// The members of a span's object that follow its end and come before its text: kind, label and
// source, written once for each kind and source (the probe answers on one thread).
const std::string& fixed_members(Kind kind, Source source) {
  constexpr std::size_t kSources = static_cast<std::size_t>(Source::Unsure) + 1;
  static std::array<std::string, kKindCount * kSources> written;
  std::string& members =
      written[static_cast<std::size_t>(kind) * kSources + static_cast<std::size_t>(source)];
  if (members.empty()) {
    members = ",\"kind\":";
    append_json_string(members, kind_name(kind));
    members += ",\"label\":";
    append_json_string(members, kind_label(kind));
    members += ",\"source\":";
    append_json_string(members, source_name(source));
    members += ",\"text\":";
  }
  return members;
}

// Writes the spans as one JSON array on one line, object by object, so that the answer for a
// long text is never held whole in memory; `slice(a, b)` answers the text of characters [a, b).
template <class Slice>
void write_spans_json(std::ostream& out, const std::vector<Span>& spans, Slice&& slice) {
  // Written in pieces of about this many bytes.
  constexpr std::size_t kPiece = 1 << 16;
  std::string piece = "[";
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Span& span = spans[i];
    if (i > 0) piece += ',';
    piece += "{\"start\":";
    append_number(piece, span.start);
    piece += ",\"end\":";
    append_number(piece, span.end);
    piece += fixed_members(span.kind, span.source);
    append_json_string(piece, slice(span.start, span.end));
    piece += '}';
    if (piece.size() >= kPiece) {
      out << piece;
      piece.clear();
    }
  }
  piece += "]\n";
  out << piece;
}

struct Options {
  std::string command;
  bool free_text = false;
  std::optional<Style> style;
  std::string mapping_out;
  std::string mapping;
  std::filesystem::path models = default_model_dir();
  std::size_t threads = 0;  // the engine's default: one per logical processor
  bool bad = false;
};

Options parse(int argc, char** argv) {
  Options options;
  if (argc < 2) {
    options.bad = true;
    return options;
  }
  options.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        options.bad = true;
        return {};
      }
      return argv[++i];
    };
    if (arg == "--free-text") {
      options.free_text = true;
    } else if (arg == "--style") {
      options.style = style_from_name(value());
      if (!options.style) options.bad = true;
    } else if (arg == "--mapping-out") {
      options.mapping_out = value();
    } else if (arg == "--mapping") {
      options.mapping = value();
    } else if (arg == "--models") {
      options.models = value();
    } else if (arg == "--threads") {
      const std::string n = value();
      const auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), options.threads);
      if (error != std::errc{} || end != n.data() + n.size() || options.threads == 0) {
        options.bad = true;
      }
    } else {
      options.bad = true;
    }
  }
  return options;
}

int run(const Options& options) {
  const std::optional<std::string> text = read_stdin();
  if (!text) return input_error("标准输入不是有效的 UTF-8 文本");
  if (options.command == "rules") {
    const TextIndex index = index_text(*text);
    write_spans_json(std::cout, detect_rules(index),
                     [&](std::uint64_t a, std::uint64_t b) { return text_slice(index, a, b); });
    return 0;
  }
  if (options.command == "detect" || options.command == "mask") {
    Engine engine = application_engine(options.models);
    engine.detect_threads = options.threads;
    const bool join = options.command == "mask" || options.free_text;
    Result<std::vector<Span>> spans = detect_spans(engine, *text, join);
    if (!spans) return input_error(spans.error().display());
    if (options.command == "detect") {
      // Detection answers its spans ordered by start: their text is read without an index.
      CharRanges ranges(*text);
      write_spans_json(std::cout, *spans,
                       [&](std::uint64_t a, std::uint64_t b) { return ranges.bytes(a, b); });
      return 0;
    }
    MaskSession session;
    session.style = options.style.value_or(Style::Placeholder);
    std::cout << mask_text(*text, *spans, session);
    if (!options.mapping_out.empty()) {
      Result<void> written = write_mapping_file(options.mapping_out, session);
      if (!written) return input_error(written.error().display());
    }
    return 0;
  }
  if (options.command == "restore") {
    Result<MaskSession> imported = read_mapping_file(options.mapping);
    if (!imported) return input_error(imported.error().display());
    MaskSession session;
    merge_mapping(session, *imported);
    std::cout << restore_text(*text, session);
    return 0;
  }
  return usage();
}

}  // namespace

// The folder `models` beside this program.
std::filesystem::path default_model_dir() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path("models") : self.parent_path() / "models";
}

void load_model(Engine& engine, const std::filesystem::path& model_dir) {
  Result<NerModelPtr> model = load_engine_model(model_dir, true);
  if (model) {
    engine.ner = std::move(*model);
  } else {
    std::cerr << "kovra-probe: 命名实体模型未加载：" << model.error().display() << '\n';
  }
}

Engine application_engine(const std::filesystem::path& model_dir) {
  Engine engine = startup_engine();
  load_model(engine, model_dir);
  return engine;
}

int run_engine_probe(int argc, char** argv) {
  const Options options = parse(argc, argv);
  if (options.bad || (options.command == "restore" && options.mapping.empty())) return usage();
  return run(options);
}

}  // namespace kovra
