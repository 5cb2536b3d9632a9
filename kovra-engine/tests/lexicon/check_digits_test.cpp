#include "lexicon/check_digits.h"

#include <gtest/gtest.h>

#include <string_view>

namespace kovra {
namespace {

struct Case {
  std::string_view text;
  bool valid;
};

TEST(CheckDigitsTest, LuhnDoublesEverySecondDigitFromTheRight) {
  const Case cases[] = {
      {"4111111111111111", true},
      {"5555555555554444", true},
      {"4111111111111112", false},
      {"79927398713", true},
      {"79927398710", false},
      {"0", true},
      {"", false},
      {"4111 1111", false},
      {"411111111111111X", false},
  };
  for (const Case& c : cases) EXPECT_EQ(luhn_valid(c.text), c.valid) << c.text;
}

TEST(CheckDigitsTest, IdNumberChecksCharacterMonthAndDay) {
  const Case cases[] = {
      {"11010519491231002X", true},
      {"11010519491231002x", true},   // a small x stands for ten as well
      {"110105194912310021", false},  // wrong check character
      {"440308199001011239", true},
      {"110105200002310010", true},   // 31 February: the day is not checked against the month
      {"110105200013010013", false},  // month 13
      {"110105200000010014", false},  // month 00
      {"110105200001000010", false},  // day 00
      {"110105200001320014", false},  // day 32
      {"11010519491231002", false},   // 17 characters
      {"11010519491231002X0", false},
      {"1101051949123100AX", false},   // a letter among the first 17
      {"１1010519491231002X", false},  // full-width digit
  };
  for (const Case& c : cases) EXPECT_EQ(id_number_valid(c.text), c.valid) << c.text;
}

TEST(CheckDigitsTest, CreditCodeUsesTheThirtyOneCharacterAlphabet) {
  const Case cases[] = {
      {"91350100M000100Y43", true},  {"91110000100000000R", true},
      {"9144030071526726XG", true},  {"91350100M000100Y44", false},  // wrong check character
      {"91350100m000100Y43", false},  // small letters are outside the alphabet
      {"91110000100000000r", false}, {"9135010OM000100Y43", false},  // O is not in the alphabet
      {"91350100M000100Y4", false},  {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(credit_code_valid(c.text), c.valid) << c.text;
}

TEST(CheckDigitsTest, VinChecksNinthCharacterAndMix) {
  const Case cases[] = {
      {"1M8GDM9AXKP042788", true},   // check character X (ten)
      {"1HGCM82633A004352", true},   // check character 3
      {"LSVAU218XN2183294", true},   // the right check character in place of a wrong 0
      {"LSVAU2180N2183294", false},  // wrong check character
      {"3VCJ5SR13NGD9ANPW", true},   // exactly five digits
      {"AAA7UANY0PA43RSUH", false},  // four digits only, although the check character fits
      {"10000000X00000001", true},   // the check character X is the one letter
      {"11111111111111111", false},  // no letter, although the check character fits
      {"1m8gdm9axkp042788", false},  // small letters
      {"1M8GDM9AXKP04278O", false},  // O is not used
      {"1M8GDM9AXKP04278I", false},  // I is not used
      {"1M8GDM9AXKQ042788", false},  // Q is not used
      {"1M8GDM9AXKP04278", false},   // 16 characters
      {"1M8GDM9AXKP0427880", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(vin_valid(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace kovra
