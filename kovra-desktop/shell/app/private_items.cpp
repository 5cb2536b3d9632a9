#include "app/private_items.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "app/error_queue.h"
#include "app/folders.h"
#include "app/messages.h"
#include "kovra/engine.h"
#include "kovra/kinds.h"
#include "kovra/regex.h"
#include "kovra/text.h"

namespace kovra {
namespace {

// Folder names a path keeps: the system's, the desktop's standard user folders and this
// application's own. Compared without regard to ASCII letter case.
constexpr std::u32string_view kKeptFolders[] = {
    // Linux and other Unix systems.
    U"usr", U"lib", U"lib32", U"lib64", U"libx32", U"libexec", U"bin", U"sbin", U"etc", U"opt",
    U"var", U"tmp", U"dev", U"proc", U"sys", U"run", U"srv", U"mnt", U"media", U"boot", U"root",
    U"snap", U"flatpak", U"nix", U"share", U"local", U"include", U"cache", U"log", U"logs",
    U"spool", U"fonts", U"x86_64-linux-gnu", U"aarch64-linux-gnu", U".config", U".local", U".cache",
    U"state", U"home", U"Users",
    // Windows.
    U"Windows", U"System32", U"SysWOW64", U"Program Files", U"Program Files (x86)", U"ProgramData",
    U"AppData", U"LocalLow", U"Roaming", U"Temp", U"Microsoft",
    // The standard folders of a user's home.
    U"Desktop", U"Documents", U"Downloads", U"Pictures", U"Music", U"Videos", U"Public",
    U"Templates", U"桌面", U"文档", U"下载", U"图片", U"音乐", U"视频", U"公共", U"模板",
    // This application's folders.
    U"kovra", U"app.kovra.vadavodoraz", U"models", U"kovra-ner", U"ppocr", U"pdfium", U"linux-x64",
    U"win-x64", U"webview", U"kovra-engine", U"kovra-desktop", U"Frameworks", U"resources",
    U"tests", U"fixtures"};

// Extensions of the program's own sources, kept in a source location such as "main.js:12".
constexpr std::u32string_view kSourceExtensions[] = {U"c",   U"cc", U"cpp", U"h",
                                                     U"hpp", U"js", U"mjs"};

// Longest extension that counts as one.
constexpr std::size_t kMaxExtensionChars = 10;

// What a file name before its extension becomes ("[文件].") and what a run of folders becomes.
const std::u32string& file_mark() {
  static const std::u32string mark = decode_utf8(messages::kScrubbedFile);
  return mark;
}
const std::u32string& folder_mark() {
  static const std::u32string mark = decode_utf8(messages::kScrubbedPath);
  return mark;
}

std::string valid_text(std::string_view text) {
  return utf8_valid(text) ? std::string(text) : utf8_repair(text);
}

char32_t lower_ascii(char32_t c) { return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c; }

bool same_ignoring_ascii_case(std::u32string_view a, std::u32string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char32_t x, char32_t y) { return lower_ascii(x) == lower_ascii(y); });
}

bool is_separator(char32_t c) { return c == U'/' || c == U'\\'; }

// The characters that end a part of a path besides white space and the separators.
bool ends_path_part(char32_t c) {
  constexpr std::u32string_view kEnds = U"\"“”'‘’<>|，,：:；;。、「」『』《》?*";
  return is_white_space(c) || is_separator(c) || kEnds.find(c) != std::u32string_view::npos;
}

// Whether a path may begin right after `c`: not after an ASCII letter or digit or a character
// that joins the words of names, numbers and addresses.
bool path_may_follow(char32_t c) {
  constexpr std::u32string_view kJoiners = U"._-~:/\\@%+&#";
  if (c >= 0x80) return true;
  return !is_ascii_alnum(c) && kJoiners.find(c) == std::u32string_view::npos;
}

// The characters that end a file name towards its start.
bool ends_file_name(char32_t c) {
  constexpr std::u32string_view kEnds = U"/\\:：，,“”\"'<>|";
  return is_white_space(c) || kEnds.find(c) != std::u32string_view::npos;
}

// The blanks that may stand inside a file name.
bool is_blank(char32_t c) { return c == U' ' || c == U'\u3000'; }

bool has_ascii_letter(std::u32string_view text) {
  return std::any_of(text.begin(), text.end(), [](char32_t c) { return is_ascii_letter(c); });
}

bool only_ascii_digits(std::u32string_view text) {
  return std::all_of(text.begin(), text.end(), [](char32_t c) { return is_ascii_digit(c); });
}

// The length of the extension that starts at `from` (just after a "."), or 0 when none does.
std::size_t extension_at(std::u32string_view chars, std::size_t from) {
  std::size_t end = from;
  while (end < chars.size() && is_ascii_alnum(chars[end])) ++end;
  const std::size_t length = end - from;
  if (length == 0 || length > kMaxExtensionChars || !has_ascii_letter(chars.substr(from, length))) {
    return 0;
  }
  if (end < chars.size() && chars[end] == U'_') return 0;
  // "a.tar.gz": the name goes on; the last extension counts.
  if (end + 1 < chars.size() && chars[end] == U'.' && is_ascii_alnum(chars[end + 1])) return 0;
  return length;
}

// Where the extension of a path's last part starts, or npos when it has none.
std::size_t extension_of_part(std::u32string_view part) {
  const std::size_t dot = part.rfind(U'.');
  if (dot == std::u32string_view::npos || dot == 0) return std::u32string_view::npos;
  if (only_ascii_digits(part.substr(0, dot))) return std::u32string_view::npos;
  return extension_at(part, dot + 1) == part.size() - dot - 1 ? dot + 1 : std::u32string_view::npos;
}

bool kept_folder(std::u32string_view part) {
  if (part == U"." || part == U"..") return true;
  return std::any_of(
      std::begin(kKeptFolders), std::end(kKeptFolders),
      [part](std::u32string_view kept) { return same_ignoring_ascii_case(part, kept); });
}

// The length of the root of a path starting at `i` ("/", "\", "\\", "~/", "D:\"), or 0.
std::size_t path_root_at(std::u32string_view chars, std::size_t i) {
  if (i > 0 && !path_may_follow(chars[i - 1])) return 0;
  auto part_starts_at = [&](std::size_t p) {
    return p < chars.size() && !ends_path_part(chars[p]);
  };
  const char32_t c = chars[i];
  if (c == U'\\' && i + 1 < chars.size() && chars[i + 1] == U'\\' && part_starts_at(i + 2)) {
    return 2;
  }
  if (is_separator(c)) return part_starts_at(i + 1) ? 1 : 0;
  if (i + 1 < chars.size() && is_separator(chars[i + 1])) {
    if (c == U'~' && part_starts_at(i + 2)) return 2;
  }
  if (is_ascii_letter(c) && i + 2 < chars.size() && chars[i + 1] == U':' &&
      is_separator(chars[i + 2]) && part_starts_at(i + 3)) {
    return 3;
  }
  return 0;
}

// The end of the path part that starts at `from`: up to a separator or a mark that ends it; a
// blank belongs to the part when the word after it is followed by a separator.
std::size_t path_part_end(std::u32string_view chars, std::size_t from) {
  std::size_t pos = from;
  while (pos < chars.size()) {
    if (chars[pos] == U' ') {
      std::size_t word = pos;
      while (word < chars.size() && chars[word] == U' ') ++word;
      std::size_t end = word;
      while (end < chars.size() && !ends_path_part(chars[end])) ++end;
      if (end > word && end < chars.size() && is_separator(chars[end])) {
        pos = end;
        continue;
      }
      break;
    }
    if (ends_path_part(chars[pos])) break;
    ++pos;
  }
  return pos;
}

// The marks that close a sentence or a bracket around a path, not part of its last name.
std::size_t trailing_marks(std::u32string_view part) {
  std::size_t cut = part.size();
  while (cut > 0) {
    const char32_t c = part[cut - 1];
    const std::u32string_view closers = U")）]】";
    const std::u32string_view openers = U"(（[【";
    const std::size_t closer = closers.find(c);
    if (c == U'.' || (closer != std::u32string_view::npos &&
                      part.substr(0, cut).find(openers[closer]) == std::u32string_view::npos)) {
      --cut;
      continue;
    }
    break;
  }
  return part.size() - cut;
}

struct PathScan {
  std::size_t end = 0;  // where the path ends
  std::u32string out;   // what replaces it
};

// Reads the path whose root of `root` characters starts at `i`; none when no part follows.
std::optional<PathScan> scan_path(std::u32string_view chars, std::size_t i, std::size_t root) {
  std::vector<std::pair<std::size_t, std::size_t>> parts;  // [start, end) of each part
  std::size_t pos = i + root;
  while (true) {
    const std::size_t end = path_part_end(chars, pos);
    if (end == pos) break;
    parts.emplace_back(pos, end);
    pos = end;
    if (pos + 1 < chars.size() && is_separator(chars[pos]) && !ends_path_part(chars[pos + 1])) {
      ++pos;
      continue;
    }
    break;
  }
  if (parts.empty()) return std::nullopt;
  auto& last = parts.back();
  last.second -= trailing_marks(chars.substr(last.first, last.second - last.first));
  if (last.second == last.first) parts.pop_back();
  if (parts.empty()) return std::nullopt;

  PathScan scan;
  scan.out = std::u32string(chars.substr(i, root));
  bool folder_marked = false;  // the part just written is a folder mark
  for (std::size_t n = 0; n < parts.size(); ++n) {
    const auto [start, end] = parts[n];
    const std::u32string_view part = chars.substr(start, end - start);
    const std::u32string_view separator =
        n == 0 ? std::u32string_view() : chars.substr(start - 1, 1);
    const std::size_t extension =
        n + 1 == parts.size() ? extension_of_part(part) : std::u32string_view::npos;
    if (kept_folder(part)) {
      scan.out += separator;
      scan.out += part;
      folder_marked = false;
    } else if (extension != std::u32string_view::npos) {
      scan.out += separator;
      scan.out += file_mark();
      scan.out += part.substr(extension);
      folder_marked = false;
    } else if (!folder_marked) {
      scan.out += separator;
      scan.out += folder_mark();
      folder_marked = true;
    }
  }
  scan.end = parts.back().second;
  return scan;
}

bool is_source_location(std::u32string_view name, std::u32string_view extension,
                        std::u32string_view after) {
  const bool source = std::any_of(
      std::begin(kSourceExtensions), std::end(kSourceExtensions),
      [extension](std::u32string_view e) { return same_ignoring_ascii_case(extension, e); });
  const bool ascii = std::all_of(name.begin(), name.end(), [](char32_t c) { return c < 0x80; });
  return source && ascii && after.size() >= 2 && after[0] == U':' && is_ascii_digit(after[1]);
}

// Whether the word `word` ends with a file name's extension.
bool ends_as_file_name(std::u32string_view word) {
  const std::size_t dot = word.rfind(U'.');
  return dot != std::u32string_view::npos && dot > 0 &&
         extension_at(word, dot + 1) == word.size() - dot - 1;
}

// Where the file name whose extension dot is at `dot` starts, not before `floor`; npos when the
// characters before the dot make no name.
std::size_t file_name_start(std::u32string_view chars, std::size_t dot, std::size_t floor) {
  std::size_t start = dot;
  while (start > floor && !ends_file_name(chars[start - 1])) --start;
  const std::u32string_view name = chars.substr(start, dot - start);
  if (name.empty() || only_ascii_digits(name)) return std::u32string_view::npos;
  // An address's host ("https://example.com") is left to the detector.
  if (start >= 2 && chars[start - 1] == U'/' && chars[start - 2] == U'/') {
    return std::u32string_view::npos;
  }
  // Words before blanks belong to the name, back to a mark that ends names or another file name.
  while (true) {
    std::size_t blank = start;
    while (blank > floor && is_blank(chars[blank - 1])) --blank;
    if (blank == start) break;
    std::size_t word = blank;
    while (word > floor && !ends_file_name(chars[word - 1])) --word;
    const std::u32string_view before = chars.substr(word, blank - word);
    if (before.empty() || only_ascii_digits(before) || ends_as_file_name(before)) break;
    start = word;
  }
  return start;
}

std::string replace_detected(const TextIndex& index, std::vector<Span> found) {
  std::sort(found.begin(), found.end(), [](const Span& a, const Span& b) {
    return a.start != b.start ? a.start < b.start : a.end > b.end;
  });
  std::string out;
  std::uint64_t copied = 0;
  for (std::size_t n = 0; n < found.size();) {
    const Span& first = found[n];
    if (first.start < copied || first.end <= first.start || first.end > index.size()) {
      ++n;
      continue;
    }
    std::uint64_t end = first.end;
    std::size_t next = n + 1;
    while (next < found.size() && found[next].start < end) {
      if (found[next].end <= index.size()) end = std::max(end, found[next].end);
      ++next;
    }
    out += to_utf8(std::u32string_view(index.chars).substr(copied, first.start - copied));
    out += '[';
    out += kind_label(first.kind);
    out += ']';
    copied = end;
    n = next;
  }
  out += to_utf8(std::u32string_view(index.chars).substr(copied));
  return out;
}

}  // namespace

std::string redact_detected_items(std::string_view input) {
  const std::string text = valid_text(input);
  const TextIndex index = index_text(text);
  std::vector<Span> found = detect_rules(index);
  if (found.empty()) return text;
  return replace_detected(index, std::move(found));
}

std::string scrub_mail_addresses(std::string_view input) {
  static const Regex mail = Regex::builtin(R"([\w.+-]+@[\w-]+(?:\.[\w-]+)*)");
  const std::string text = valid_text(input);
  std::string out;
  std::size_t copied = 0;
  mail.for_each(
      text,
      [&](const RegexMatch& m) {
        out.append(text, copied, m.start - copied);
        out += messages::kScrubbedEmail;
        copied = m.end;
      },
      /*groups=*/false);
  out.append(text, copied);
  return out;
}

std::string scrub_paths(std::string_view input) {
  const std::u32string chars = decode_utf8(valid_text(input));
  std::u32string out;
  std::size_t i = 0;
  while (i < chars.size()) {
    const std::size_t root = path_root_at(chars, i);
    if (root > 0) {
      if (std::optional<PathScan> path = scan_path(chars, i, root)) {
        out += path->out;
        i = path->end;
        continue;
      }
    }
    out += chars[i++];
  }
  return to_utf8(out);
}

std::string scrub_file_names(std::string_view input) {
  const std::u32string chars = decode_utf8(valid_text(input));
  const std::u32string_view view(chars);
  std::u32string out;
  std::size_t copied = 0;
  for (std::size_t dot = 0; dot < chars.size(); ++dot) {
    if (chars[dot] != U'.') continue;
    const std::size_t length = extension_at(view, dot + 1);
    if (length == 0) continue;
    const std::size_t end = dot + 1 + length;
    const std::size_t start = file_name_start(view, dot, copied);
    if (start == std::u32string_view::npos ||
        is_source_location(view.substr(start, dot - start), view.substr(dot + 1, length),
                           view.substr(end))) {
      continue;
    }
    out += view.substr(copied, start - copied);
    out += file_mark();
    out += view.substr(dot + 1, length);
    copied = end;
    dot = end - 1;
  }
  out += view.substr(copied);
  return to_utf8(out);
}

std::string report_safe_text(std::string_view text) {
  std::string scrubbed = scrub_report_text(text);
  scrubbed = scrub_mail_addresses(scrubbed);
  scrubbed = scrub_paths(scrubbed);
  scrubbed = scrub_file_names(scrubbed);
  return redact_detected_items(scrubbed);
}

std::string report_safe_log(std::string_view log_text) {
  static const Regex stamp = Regex::builtin(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} )");
  const std::string text = valid_text(log_text);
  std::string out;
  std::string_view rest = text;
  while (true) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (std::optional<RegexMatch> m = stamp.find(line, 0, /*groups=*/false)) {
      out.append(line.substr(0, m->end));
      line.remove_prefix(m->end);
    }
    out += report_safe_text(line);
    if (end == std::string_view::npos) break;
    out += '\n';
    rest.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace kovra
