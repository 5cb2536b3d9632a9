// Pass 15 of the rule detector: tables in plain text whose cells carry no label of their own. A
// column headed 姓名 holds bare names, one headed 手机 bare numbers; the pass reads the kind of
// each column from its header cell and reports the cells of typed columns as spans of that kind.
//
// Two scans run one after the other over the whole text, each walking its lines once:
// 1. delimited tables (cells separated by a tab, "|" or ","), opened by a header row and closed by
//    the first line without the table's separator; every column kind can be typed;
// 2. blank-separated rosters, whose header names a serial-number or identifier column and one or
//    more person columns; rows that begin with a number yield Person (and OtherId) spans.
// A line ending in CR LF ends at the CR: the carriage return belongs to no cell and no field.
//
// Pure functions of the text; the word lists are constant data, safe to share between threads.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// Appends, with source Rule, the typed cells of the delimited tables of the text, then the person
// and identifier fields of its rosters. Never sorts or removes; never fails.
void detect_table_columns(const TextIndex& index, std::vector<Span>& out);

// The kind a header cell gives its column, or nothing. The cell is trimmed of white space; an
// empty cell or one of more than 20 characters types nothing. Otherwise the header words are
// tried in a fixed order (identity number, social-security card, housing-fund account, bank card,
// phone, e-mail, address, other identifiers, ethnicity, money, person), with exceptions that
// send a header on to the next group; exact, case-sensitive substring tests.
std::optional<Kind> column_header_kind(std::u32string_view header);

// True when a roster field (not trimmed) heads a person column: at most 10 characters, holding a
// person label such as 姓名 or 负责人, and neither 身份证 nor 电话.
bool is_person_column_header(std::u32string_view field);

// True when `line` (one line of text, without its line feed) is the header of a table whose cells
// are its column headings, not values: a roster header (three blank-separated fields or more, one
// heading a person column, and a serial-number field or an identifier heading first), or a
// tab-separated line of short, non-numeric cells of which two or more type their column.
bool is_table_header_line(std::u32string_view line);

}  // namespace kovra
