#include "lexicon/check_digits.h"

#include <array>

namespace kovra {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of a credit-code character: its position in the code alphabet, or -1 outside it.
int credit_code_value(char c) {
  static constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKLMNPQRTUWXY";
  const std::size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The ISO 3779 transliteration of a vehicle identification number character: a digit its own
// value, A-H 1-8, J-N 1-5, P 7, R 9, S-Z 2-9; -1 for every character a number may not hold.
int vin_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'A' && c <= 'H') return c - 'A' + 1;
  if (c >= 'J' && c <= 'N') return c - 'J' + 1;
  if (c == 'P') return 7;
  if (c == 'R') return 9;
  if (c >= 'S' && c <= 'Z') return c - 'S' + 2;
  return -1;
}

}  // namespace

bool luhn_valid(std::string_view digits) {
  if (digits.empty()) return false;
  int sum = 0;
  bool doubled = false;
  for (std::size_t i = digits.size(); i-- > 0;) {
    const char c = digits[i];
    if (!is_digit(c)) return false;
    int d = c - '0';
    if (doubled) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
    doubled = !doubled;
  }
  return sum % 10 == 0;
}

bool id_number_valid(std::string_view text) {
  // Only ASCII characters can pass, so 18 bytes is the same test as 18 characters.
  if (text.size() != 18) return false;
  static constexpr std::array<int, 17> kWeights = {7, 9, 10, 5,  8, 4, 2, 1, 6,
                                                   3, 7, 9,  10, 5, 8, 4, 2};
  static constexpr std::string_view kCheck = "10X98765432";
  int sum = 0;
  for (std::size_t i = 0; i < 17; ++i) {
    if (!is_digit(text[i])) return false;
    sum += kWeights[i] * (text[i] - '0');
  }
  const char last = text[17] == 'x' ? 'X' : text[17];
  if (last != kCheck[sum % 11]) return false;
  const int month = (text[10] - '0') * 10 + (text[11] - '0');
  const int day = (text[12] - '0') * 10 + (text[13] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool credit_code_valid(std::string_view text) {
  if (text.size() != 18) return false;
  static constexpr std::array<int, 17> kWeights = {1,  3,  9,  27, 19, 26, 16, 17, 20,
                                                   29, 25, 13, 8,  24, 10, 30, 28};
  int sum = 0;
  for (std::size_t i = 0; i < 17; ++i) {
    const int v = credit_code_value(text[i]);
    if (v < 0) return false;
    sum += kWeights[i] * v;
  }
  const int check = credit_code_value(text[17]);
  return check >= 0 && check == (31 - sum % 31) % 31;
}

bool vin_valid(std::string_view text) {
  if (text.size() != 17) return false;
  // Position 9 holds the check character and weighs nothing.
  static constexpr std::array<int, 17> kWeights = {8, 7, 6, 5, 4, 3, 2, 10, 0,
                                                   9, 8, 7, 6, 5, 4, 3, 2};
  int sum = 0;
  int digits = 0;
  for (std::size_t i = 0; i < 17; ++i) {
    const int v = vin_value(text[i]);
    if (v < 0) return false;
    sum += kWeights[i] * v;
    if (is_digit(text[i])) ++digits;
  }
  const int remainder = sum % 11;
  const char check = remainder == 10 ? 'X' : static_cast<char>('0' + remainder);
  // The check character is itself a letter when it is "X", so it counts towards the letters.
  const int letters = 17 - digits;
  return text[8] == check && letters >= 1 && digits >= 5;
}

}  // namespace kovra
