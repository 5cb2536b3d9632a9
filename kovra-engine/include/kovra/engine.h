// kovra/engine.h: the detection engine. `Engine` is the one detection state of the application
// (the user's word list, switched-off kinds, whitelist, custom rules and the loaded model), and
// `detect_spans` the single entry that runs every detector over a text: the built-in rules, the
// user's rules and word list, the organisation detector and the named-entity model; it detects
// a reflowed copy of the text again, resolves overlaps and applies the user's scope and whitelist.
// `detect_rules`, the built-in rule detector alone, is open to any caller that needs rule
// findings in a text of its own (such as the text of a link in a document).
//
//   Engine engine = engine_new();
//   engine.ner_mode = 1;                   // as the application sets it up
//   engine.ner_threshold = 0.1f;
//   if (Result<NerModelPtr> model = load_engine_model(model_dir, true)) {
//     engine.ner = std::move(*model);
//   }
//   engine.dictionary = parse_dictionary(word_list_text);
//   rebuild_whitelist(engine, whitelist_text);
//   set_custom_rules(engine, {{R"(工号\d{4})", Kind::Custom}});
//
//   Result<std::vector<Span>> spans = detect_spans(engine, "请联系张三，电话13800138000", true);
//   if (!spans) return fail(spans.error());  // only a failed model run fails
//   // *spans: [3, 5) Person "张三" and [8, 19) Phone "13800138000", both source Rule
//
// Ownership and threads: the application keeps exactly one engine behind its own lock (taken
// before the session's). Every function here that takes an `Engine&` needs the engine exclusively
// for the whole call. The engine owns one thread pool, sized to the machine and started by the
// first detection of a long text: the detectors' parts over both texts, the model and the two
// resolutions of one detection run on it side by side, and the result is the same whatever the
// number of threads. A short text is detected on the caller's thread alone, and no other function
// starts threads (the model's inference library may use worker threads). `detect_rules` and the
// schemes read no engine and are safe to call from several threads at once; the compiled built-in
// patterns they share are made once per process. Positions are characters of the text
// (kovra/text.h); the spans and kinds are in kovra/kinds.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kovra/error.h"
#include "kovra/kinds.h"
#include "kovra/matcher.h"
#include "kovra/regex.h"
#include "kovra/text.h"

namespace kovra {

struct Engine;

// The word list: words that are always sensitive, each with a kind, searched with an exact
// leftmost-longest matcher. Hits are spans of source `User`. Owned by the engine; used under its
// lock (`dictionary_find` needs it exclusively because it may store the matcher).
//
// Word-list text format (the word-list file, UTF-8): one entry a line (line feeds; a carriage
// return before a line feed is dropped). The first tab, "," or "，" of a line ends the word; the
// text after it, up to the next such separator, is the kind label. No separator, an empty label or
// a label that names no kind gives `Custom`. Word and label are trimmed of white space; lines
// without a word add nothing.

struct Dictionary {
  std::vector<std::pair<std::string, Kind>> words;  // trimmed, non-empty, in added order
  std::optional<Matcher> matcher;                   // built on the first search after a change
};

// Trims `word`; a blank word is ignored, otherwise appended (duplicates allowed) and the matcher
// discarded.
void dictionary_add(Dictionary& dictionary, std::string_view word, Kind kind);

// The word-list hits in the index's text: non-overlapping, leftmost-longest, the first-added entry
// deciding the kind among equal words; in text order, source `User`. Builds the matcher when it
// is absent; an empty list answers at once and builds nothing.
std::vector<Span> dictionary_find(Dictionary& dictionary, const TextIndex& index);

// Parses a word-list text into a new dictionary (no matcher yet). Loading the word-list file
// replaces the engine's whole dictionary with the result. Never fails.
Dictionary parse_dictionary(std::string_view text);

// Custom rules: the user's own regular-expression rules, compiled with a size limit and checked
// against empty and over-broad matches before they are accepted, then kept in the engine in the
// user's order. Spans found by them have source `User`. Rules are compiled only when the settings
// are applied, never during detection. The engine owns its rules and uses them under its lock; a
// compiled rule is immutable but for the note that it has already been reported as over budget.
// The texts of the verdicts are in kovra/messages.h.
//
// A rule's matches in one text are searched under a work budget (kovra/regex_budget.h), so no
// rule can hold detection up for long, whatever it and the text are: a rule that runs out stops
// there, keeps the matches it found before, and is reported once, by name, through the regex
// notice hook. At most kMaxCustomRules rules are in use.

// Compiled-size limit of one user pattern, in bytes.
inline constexpr std::size_t kRuleSizeLimit = 1'048'576;
// A first match of this many characters in the sample sentence makes a pattern too broad.
inline constexpr std::size_t kRuleTooBroadChars = 15;
// The test of a pattern lists at most this many matches.
inline constexpr std::size_t kRuleMatchesListed = 50;
// The most rules (with a pattern that is not blank) that can be in use at once. With each rule's
// work budgeted, this bounds detection: see bench/ for the time of a 1 MiB text.
inline constexpr std::size_t kMaxCustomRules = 50;

// One accepted rule of the engine.
struct CompiledRule {
  Regex regex;
  Kind kind = Kind::Custom;
  std::string name{};     // as the user gave it, for the log; may be empty
  std::string pattern{};  // as written, to reuse the compiled form when the settings are applied
  // Whether running out of budget has been logged for this rule (once per rule; set during
  // detection, under the engine's lock).
  mutable bool over_budget_logged = false;
};

// A rule as the settings hold it.
struct UserRule {
  std::string pattern;
  Kind kind = Kind::Custom;
  std::string name{};
};

// Compiles `pattern` as written (not trimmed) with the size limit and checks it: answers the
// compiled pattern, or one of the messages of kovra/messages.h — "写法有误：" followed by the last
// line of the engine's error text, the empty-match message, or the too-broad message when the first
// match in the sample sentence has `kRuleTooBroadChars` or more characters.
std::variant<Regex, std::string> compile_rule(std::string_view pattern);

// `compile_rule` of each pattern, compiled side by side on up to eight threads (large Unicode
// classes make one RE2 compile take tens of milliseconds). With `prepare` the accepted ones are
// also made ready for bounded searches (`Regex::prepare_bounded`), so the first detection does
// not pay for it. Answers in the order of `patterns`.
std::vector<std::variant<Regex, std::string>> compile_rules(
    const std::vector<std::string_view>& patterns, bool prepare);

// The pairs (index, message) of `check_rules` for `patterns`: each one `compile_rule` rejects, and
// each non-blank one beyond the first kMaxCustomRules non-blank ones with kRuleTooMany.
std::vector<std::pair<std::size_t, std::string>> check_rules(
    const std::vector<std::string>& patterns);

// Whether `rules` holds more non-blank patterns than kMaxCustomRules.
bool too_many_rules(const std::vector<UserRule>& rules);

// Replaces the engine's rules with the accepted entries of `rules`, in order. Blank patterns are
// skipped silently; every other rejected entry gives (index, message), in entry order, and so do
// the non-blank entries beyond the first kMaxCustomRules (kRuleTooMany). A rule is either wholly
// in the engine or absent. A pattern the engine already holds is taken over without compiling
// it again.
std::vector<std::pair<std::size_t, std::string>> set_custom_rules(
    Engine& engine, const std::vector<UserRule>& rules);

// The texts of the first `kRuleMatchesListed` successive matches of `pattern` in `sample` (capture
// group 1 when it took part, else the whole match; an empty match gives an empty text), or the
// message of `compile_rule` when the pattern is rejected, or kRuleOverBudget when the rule's work
// budget on `sample` ran out before it found them all.
std::variant<std::vector<std::string>, std::string> rule_matches(std::string_view pattern,
                                                                 std::string_view sample);

// Appends to `out` the spans of every rule's successive matches in the index's text, rule by rule
// in list order: capture group 1 when it took part, else the whole match; empty ranges are
// skipped; the rule's kind, source `User`. Each rule searches under its own budget for the text;
// one that runs out keeps the spans found so far and is logged (once per rule) by name.
void find_custom_rule_spans(const std::vector<CompiledRule>& rules, const TextIndex& index,
                            std::vector<Span>& out);

// The named-entity model: a token-classification network with its vocabulary and label names,
// opaque outside the engine. The model-loading thread loads it with `load_engine_model` and then
// stores it in the engine under the engine's lock; from then on the engine owns it and runs it
// only under its lock, one run at a time. A `NerModelPtr` may be moved and dropped anywhere;
// dropping it releases the model's session.
struct NerModel;
struct NerModelDeleter {
  void operator()(NerModel* model) const noexcept;
};
using NerModelPtr = std::unique_ptr<NerModel, NerModelDeleter>;

// Loads the model in the folder `model_dir`: the network ("model.int8.onnx" when `quantised`,
// else "model.onnx"), its vocabulary ("vocab.txt", one token a line) and its label names
// ("labels.json", a JSON array of strings), on the process's inference environment with at most
// 8 intra-op threads, the CPU preferred. The first failure ends the load with an error meant for
// the log: a missing model file gives "File at `PATH` does not exist", a failed session
// "加载模型失败: PATH" with its cause, a missing, unreadable or non-UTF-8 vocab.txt or labels.json
// the reader's error. Nothing of a failed load remains. Touches no shared state but the process's
// inference environment, so it runs outside the engine's lock.
Result<NerModelPtr> load_engine_model(const std::filesystem::path& model_dir, bool quantised);

// The network file `load_engine_model` reads in `model_dir`: "model.int8.onnx" when `quantised`,
// else "model.onnx". Lets a caller tell whether a folder holds a model before choosing it.
std::filesystem::path engine_model_file(const std::filesystem::path& model_dir, bool quantised);

// The engine.

// The character-recognition engine, opaque here: the model-loading thread stores it in the engine
// for document loading; detection never reads it.
class OcrEngine;

// The engine's pool of detection threads, opaque here; it may be dropped on any thread that
// does not run one of its detections (dropping it joins its threads).
class ThreadPool;
struct ThreadPoolDeleter {
  void operator()(ThreadPool* pool) const noexcept;
};
using ThreadPoolPtr = std::unique_ptr<ThreadPool, ThreadPoolDeleter>;

struct Engine {
  Dictionary dictionary;
  std::vector<Kind> disabled_kinds{Kind::Region};
  std::vector<std::string> whitelist;
  std::vector<CompiledRule> custom_rules;
  NerModelPtr ner;
  std::shared_ptr<OcrEngine> ocr;  // held for document loading; detection never reads it
  std::uint32_t ner_mode = 0;
  std::optional<float> ner_threshold;
  std::optional<Matcher> whitelist_matcher;
  bool org_rules = true;
  bool org_list = true;
  // Threads for detecting a long text: 0 for one per logical processor, 1 for the caller's
  // thread alone. Read when the pool starts.
  std::size_t detect_threads = 0;
  ThreadPoolPtr pool;  // started by the first detection of a long text
};

// A new engine with the defaults: empty word list, `Region` switched off, the given model.
Engine engine_new(NerModelPtr ner = nullptr);

// The spans of `text` in character positions, ordered by start; or the error of a failed model
// run (then no spans). `join` lets the reflow join lines (pasted and plain-text input).
Result<std::vector<Span>> detect_spans(Engine& engine, std::string_view text, bool join);

// Replaces the whitelist with the trimmed non-blank lines of `text` and rebuilds its matcher.
void rebuild_whitelist(Engine& engine, std::string_view text);

// The built-in rule detector for one text: a fixed sequence of passes (regular-expression scans
// with boundary, context-word and check-digit tests, and the other rule detectors) that appends
// every item found as a span of source `Rule`. It neither sorts nor merges: `detect_spans`
// resolves overlaps afterwards. A pure function of the text (it reads no engine, settings or word
// list); safe to call from several threads at once.
//
//   const std::string link = "mailto:zhang@example.com";
//   const TextIndex index = index_text(link);
//   std::vector<Span> found = detect_rules(index);  // character ranges of `link`

// All rule findings of the text, in the order the passes appended them (pass by pass, and within
// a pass from the start of the text). Repeated and overlapping spans are kept. Never fails; an
// empty text yields an empty list.
std::vector<Span> detect_rules(const TextIndex& index);

// Scope and schemes. The scope is the list of automatic kinds, each of which the user can switch
// off (the settings' `disabled_kinds`, copied into `Engine::disabled_kinds`). A scheme is a fixed
// preset of a scope and a replacement style for a common kind of document; the user interface
// lists the nine built-in ones next to the user's own and applies them through the settings.
// Constant data, safe to read from any thread.

// One built-in preset. In JSON: the fields `id`, `name`, `desc`, `kinds` (variant names) and
// `style` (variant name), in this order.
struct Scheme {
  std::string_view id;      // stable identifier recorded by the settings ("general" by default)
  std::string_view name;    // display name
  std::string_view desc;    // one-line description shown with the name
  std::vector<Kind> kinds;  // the kinds detected under this scheme, in display order
  Style style = Style::Placeholder;
};

// The twelve personal and contact kinds (`Person` … `LicensePlate`) followed by those of `extra`
// not yet in the list, in their given order.
std::vector<Kind> scheme_kinds(const std::vector<Kind>& extra);

// The nine built-in schemes, in display order: general, gov, legal, judgment, medical, finance,
// hr, education, ecommerce. Built once; every call answers the same list.
const std::vector<Scheme>& builtin_schemes();

// Settings migration for the `Region` kind, which starts switched off: when `known_kinds` lacks
// `Region`, records it there and switches it off (adds it to `disabled_kinds` if missing) and
// answers true; once `Region` is known it changes nothing and answers false, so the user's own
// choice stands. The caller writes the settings back when it answers true.
bool adopt_new_kinds(std::vector<Kind>& disabled_kinds, std::vector<Kind>& known_kinds);

}  // namespace kovra
