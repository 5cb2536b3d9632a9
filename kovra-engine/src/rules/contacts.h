// Rule passes for contact details and fixed-form identifiers found by one pattern each: landline
// numbers with a bracketed area code, e-mail addresses, unified social credit codes, passport
// numbers, licence plates, IPv4 addresses, WeChat ids and QQ numbers. Each pass scans the whole
// text once, applies its boundary (and, for credit codes, check-character) tests and appends one
// span of source Rule per accepted match, left to right. Passes never sort or remove spans.
//
// Pure functions of the text; the compiled patterns are shared read-only, so the passes may run
// on several threads at once.
#pragma once

#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// Landline: a bracketed area code beginning with 0, then the number, as "（010）6123 4567".
void detect_bracketed_landlines(const TextIndex& index, std::vector<Span>& out);

// Email: local part, "@", domain labels and a top-level domain of two or more letters.
void detect_emails(const TextIndex& index, std::vector<Span>& out);

// CreditCode: 18-character codes with a valid check character, not glued to an ASCII letter or
// digit. An all-digit code must begin with 1, 5 or 9, and one that is also a valid identity
// number is taken only after a credit-code label (otherwise it is left to the digit runs).
void detect_credit_codes(const TextIndex& index, std::vector<Span>& out);

// Passport: E/G and eight digits, E, a letter and seven digits, or D/S/P and seven digits; no
// ASCII letter or digit before, no ASCII digit after.
void detect_passports(const TextIndex& index, std::vector<Span>& out);

// LicensePlate: a province character, a letter and five or six more characters (or a masked
// middle part), with at least five counted characters after the province character and no
// ASCII letter or digit after the plate.
void detect_license_plates(const TextIndex& index, std::vector<Span>& out);

// LicensePlate: "老协" and three to six digits, not followed by an ASCII digit.
void detect_laoxie_plates(const TextIndex& index, std::vector<Span>& out);

// Ip: four dot-separated parts of ASCII digits, each 0 to 255, not glued to an ASCII letter or
// digit.
void detect_ipv4(const TextIndex& index, std::vector<Span>& out);

// WeChat: the id after a WeChat label (微信号, vx, wx, weixin, v信, 威信); the span covers the id.
void detect_wechat_ids(const TextIndex& index, std::vector<Span>& out);

// QQ: the number after a QQ label (QQ, 扣扣, optionally 群/号/码), when no ASCII letter or digit
// follows it; the span covers the number.
void detect_qq_numbers(const TextIndex& index, std::vector<Span>& out);

}  // namespace kovra
