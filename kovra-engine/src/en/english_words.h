// Vocabularies of the English detector (company names, courts, solicitors' firms and bank
// branches): exact, case-sensitive whole words in their order. Constant data, safe to read from
// any thread.
#pragma once

#include <iterator>
#include <string_view>

namespace kovra {

// A company name starting with one of these needs at least three words.
inline constexpr std::u32string_view COMPANY_DETERMINERS[] = {
    U"A", U"An", U"The", U"Our", U"Any", U"Your", U"This", U"Each", U"Such"};
static_assert(std::size(COMPANY_DETERMINERS) == 9);

// A court name starting with one of these needs at least four words.
inline constexpr std::u32string_view COURT_DETERMINERS[] = {U"A",    U"An",   U"The",    U"This",
                                                            U"Such", U"Said", U"Supreme"};
static_assert(std::size(COURT_DETERMINERS) == 7);

// A court, firm or branch name made of these words only names no particular body.
inline constexpr std::u32string_view GENERIC_COURT_WORDS[] = {
    U"The",        U"This",         U"Such",       U"Said",     U"High",     U"Higher",
    U"Supreme",    U"Intermediate", U"District",   U"Basic",    U"Maritime", U"Commercial",
    U"County",     U"Circuit",      U"Municipal",  U"People’s", U"People's", U"Court",
    U"Courts",     U"Chinese",      U"China",      U"English",  U"British",  U"Foreign",
    U"Local",      U"Appeal",       U"Appellate",  U"Trial",    U"Of",       U"of",
    U"City",       U"Province",     U"Solicitors", U"Bank",     U"Branch",   U"Sub-branch",
    U"Sub-Branch", U"Federal",      U"State",      U"National", U"Family",   U"Civil",
    U"Criminal",   U"Arbitration"};
static_assert(std::size(GENERIC_COURT_WORDS) == 44);

// Words cut from the front of a court, firm or branch name (while three words remain).
inline constexpr std::u32string_view LEADING_FUNCTION_WORDS[] = {
    U"To",   U"By",   U"Or",   U"In",    U"At",    U"On",     U"The",    U"Pay",    U"Via",
    U"For",  U"And",  U"Per",  U"See",   U"Ask",   U"Paid",   U"With",   U"From",   U"Dear",
    U"Call", U"Send", U"Sent", U"Under", U"Email", U"Please", U"Before", U"Contact"};
static_assert(std::size(LEADING_FUNCTION_WORDS) == 26);

}  // namespace kovra
