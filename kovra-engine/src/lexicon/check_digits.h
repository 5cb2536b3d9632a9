// Check-character tests shared by the rule passes: the Luhn test of card numbers, the resident
// identity number (GB 11643), the unified social credit code (GB 32100) and the vehicle
// identification number (ISO 3779). Pure functions over ASCII text; a text holding any other
// character simply fails the test.
#pragma once

#include <string_view>

namespace kovra {

// True when `digits` is a non-empty string of ASCII digits whose Luhn sum (every second digit
// from the right doubled, 9 taken off a doubled value above 9) is a multiple of 10.
bool luhn_valid(std::string_view digits);

// True when `text` is a well-formed 18-character resident identity number: 17 ASCII digits, a
// check character that matches the weighted sum ("X" or "x" for ten), a month 1-12 at characters
// 11-12 and a day 1-31 at characters 13-14. The year and the day's month are not tested.
bool id_number_valid(std::string_view text);

// True when `text` is an 18-character unified social credit code over the alphabet
// "0123456789ABCDEFGHJKLMNPQRTUWXY" whose last character matches the weighted sum of the first 17.
// Small letters and I, O, S, V, Z are outside the alphabet and make the code invalid.
bool credit_code_valid(std::string_view text);

// True when `text` is a well-formed 17-character vehicle identification number: ASCII digits and
// the capitals A-H, J-N, P, R-Z only (no I, O, Q, no small letters), a ninth character equal to
// the check character of the ISO 3779 weighted sum (a digit, or "X" for ten), at least one letter
// and at least five digits.
bool vin_valid(std::string_view text);

}  // namespace kovra
