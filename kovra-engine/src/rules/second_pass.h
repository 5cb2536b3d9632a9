// The second rule pass of the rule detector: in Chinese text, court case numbers with a bracketed
// year, official document numbers, numbers after one of 70 labels, meeting ids, certificate
// numbers of the "证字" form, long digit strings, contract numbers, courier waybill numbers,
// numbers in brackets after a Chinese word, the last four digits of a card or phone, upper-case
// codes, account strings that begin with a province abbreviation, web addresses, personal names
// in capital letters, and building and room designations.
//
// Sixteen patterns run in a fixed order, each scanning the text once; each accepted match becomes
// one span of source Rule. Spans of different patterns may overlap or repeat each other; the
// engine resolves them later. The compiled patterns are built once per process and shared
// read-only, so the pass may run on several threads at once.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// The byte ranges [start, end) of the successive runs of upper-case ASCII letters and digits
// joined by single inner hyphens, left to right: what `[A-Z0-9]+(?:-[A-Z0-9]+)*` matches, found
// by one loop over the bytes (ASCII bytes never occur inside a multi-byte character).
// `for_each_code_run` hands each run to `visit(start, end)` instead of listing them.
std::vector<std::pair<std::size_t, std::size_t>> find_code_runs(std::string_view text);
void for_each_code_run(std::string_view text,
                       const std::function<void(std::size_t start, std::size_t end)>& visit);

// Runs the sixteen patterns over the text in their order and appends a span for every accepted
// match: CaseNo, DocNo, OtherId, IdNumber, Phone, BankCard, Url, Person or Address, always with
// source Rule. Never sorts or removes spans already in `out`; never fails.
void detect_rules_second_pass(const TextIndex& index, std::vector<Span>& out);

}  // namespace kovra
