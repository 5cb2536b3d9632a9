// Keeping personal items out of the diagnostics the application writes and sends: the log, the
// queued automatic error reports and the automatic parts of a user's report (error texts and the
// log tail). What the user typed on purpose into the report dialog is not touched here.
//
// Two layers:
//  - `redact_detected_items`: the engine's own rule detector runs over the text and every item it
//    finds becomes its kind label in brackets ("[手机号]"), so that nothing kovra would itself
//    detect stays. Every log line passes through it.
//  - `report_safe_text`: `scrub_report_text` (home folder, user folders, document file names,
//    e-mail addresses, long numbers), then e-mail addresses on any host, paths (only system
//    folders and the extension stay), file names with any extension (also with blanks inside),
//    and last `redact_detected_items`. Every automatic part of a report passes through it before
//    it is cut to its length, so a cut never leaves half an item behind.
//
// Pure functions of their text (and of HOME / USERPROFILE, read by `scrub_report_text`); safe to
// call from any thread. Input that is not valid UTF-8 is repaired first.
#pragma once

#include <string>
#include <string_view>

namespace kovra {

// Every item the engine's rule detector finds in `text` replaced by "[" + its kind's label + "]";
// overlapping findings are replaced as one, under the kind of the one that starts first (the
// longest among equal starts). A text without findings comes back unchanged.
std::string redact_detected_items(std::string_view text);

// Every e-mail address, on any host ("zsf@localhost" too), replaced by "[邮箱]".
std::string scrub_mail_addresses(std::string_view text);

// Every path replaced by its system folders and its extension. A path starts with "/", "\",
// "\\", "~/" or a drive ("D:\", "D:/") that stands at the start of the text or after a character
// that cannot end a word of a path (so "TCP/IP", "3/4" and addresses after "://" are no paths).
// Its folders run to the next blank, quote or punctuation mark; a blank is part of a folder name
// when another separator follows the next word. Folders of the system, of the desktop's standard
// user folders and of this application stay; every run of other folders becomes one "[路径]"; a
// last part with an extension becomes "[文件]." and the extension, as written:
//   /data/客户资料/张三丰/合同     -> /[路径]
//   D:\客户\张三丰的报价.wps       -> D:\[路径]\[文件].wps
//   /usr/lib/libpdfium.so          -> /usr/lib/[文件].so
std::string scrub_paths(std::string_view text);

// Every file name with an extension (1 to 10 ASCII letters and digits, at least one letter, not
// followed by another letter, digit, "_" or "." and a letter or digit) becomes "[文件]." and the
// extension as written. The name runs back to a blank, path separator, colon, comma, quote or
// "<>|"; when a blank stands before it, the words before the blank belong to the name too, back to
// one of those marks, a number or another file name ("张三丰 合同.docx" -> "[文件].docx"). Kept: a
// name of digits only ("1.5MB"), a host after "//" (the address is the detector's), and a source
// location of the program itself ("main.js:12", "log.cpp:40").
std::string scrub_file_names(std::string_view text);

// The full scrub of an automatic report text: `scrub_report_text`, `scrub_mail_addresses`,
// `scrub_paths`, `scrub_file_names`, `redact_detected_items`, in this order.
std::string report_safe_text(std::string_view text);

// `report_safe_text` line by line over log lines; the timestamp that starts a line
// ("2025-01-01 00:00:00 ") stays as it is.
std::string report_safe_log(std::string_view log_text);

}  // namespace kovra
