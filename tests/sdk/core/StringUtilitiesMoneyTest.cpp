/*
 * Checks money arithmetic on decimal text, through calculateMoney() and the Decimal type. Amounts
 * are parsed, combined exactly by "-" or "*", rounded down to two places and written without
 * trailing zeros. Bad input or another operator gives nullopt, never a guess.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sdk/core/Decimal.h"
#include "sdk/core/StringUtilities.h"

namespace keltar {
namespace {

struct Case {
  std::string a;
  std::string b;
  std::string way;
  std::optional<std::string> expected;
};

TEST(StringUtilitiesMoney, CalculatesExactlyAndRoundsDownToCents) {
  // Rounding goes toward negative infinity: 10.00 - 3.999 = 6.001 gives 6, but 1 - 1.234 = -0.234
  // gives -0.24. The long zero-padded operand passes because zeros at the outer ends do not use up
  // the digit limit.
  const std::vector<Case> cases = {
      {"10", "3.5", "-", "6.5"},
      {"10", "4", "-", "6"},
      {"10.00", "3.999", "-", "6"},
      {"0.3", "0.1", "-", "0.2"},  // 0.19999... in binary floating point
      {"2", "2", "-", "0"},
      {"1", "1.234", "-", "-0.24"},  // toward negative infinity
      {"0.1", "0.2", "-", "-0.1"},
      {"19.99", "3", "*", "59.97"},
      {"0.333", "3", "*", "0.99"},
      {"-1.005", "1", "*", "-1.01"},
      {"-0.001", "1", "*", "-0.01"},
      {"0.001", "1", "*", "0"},
      {"-2.5", "-2", "*", "5"},
      {"1.15", "100", "*", "115"},
      {"123456789012345678901234567890", "10", "*", "1234567890123456789012345678900"},
      {"  5 ", "+1", "-", "4"},
      {".5", "3.", "*", "1.5"},
      {"000000000000000000000000000000000000000000000001.50000000000000000000000000000000000000000000", "1", "-",
       "0.5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(calculateMoney(c.a, c.b, c.way), c.expected) << c.a << ' ' << c.way << ' ' << c.b;
  }
}

TEST(StringUtilitiesMoney, MalformedAmountsAndOtherOperatorsGiveNothing) {
  // A number has to fill the whole text, so "12abc" fails here although surrounding spaces are
  // accepted. The last case is one significant digit over the limit.
  const std::vector<Case> cases = {
      {"abc", "1", "-", std::nullopt},
      {"12abc", "1", "-", std::nullopt},
      {"1,000", "1", "-", std::nullopt},
      {"1e3", "1", "-", std::nullopt},
      {"1.2.3", "1", "-", std::nullopt},
      {"", "1", "-", std::nullopt},
      {"-", "1", "-", std::nullopt},
      {".", "1", "-", std::nullopt},
      {"1", "1", "+", std::nullopt},
      {"1", "1", "/", std::nullopt},
      {"1", "1", "", std::nullopt},
      {std::string(Decimal::kMaxDigits + 1, '9'), "1", "*", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(calculateMoney(c.a, c.b, c.way), c.expected) << c.a << ' ' << c.way << ' ' << c.b;
  }
}

TEST(StringUtilitiesMoney, LargestAmountsMultiplyExactly) {
  // The limit applies to the operands, not to the product, which has 76 digits here. 99 * 99 =
  // 9801 shows the same pattern in small.
  const std::string nines(Decimal::kMaxDigits, '9');
  // (10^38 - 1)^2 = 10^76 - 2 * 10^38 + 1
  const std::string expected = std::string(37, '9') + "8" + std::string(37, '0') + "1";
  EXPECT_EQ(calculateMoney(nines, nines, "*"), expected);
}

TEST(StringUtilitiesMoney, DecimalTextHasNoTrailingZerosAndNoNegativeZero) {
  EXPECT_EQ(Decimal::parse("-0.000")->text(), "0");
  EXPECT_EQ(Decimal::parse("0012.3400")->text(), "12.34");
  EXPECT_EQ(Decimal::parse("-0.05")->text(), "-0.05");
  // Down means toward negative infinity here too, so -0.05 and 0.05 round to -0.1 and 0.
  EXPECT_EQ(Decimal::parse("-0.05")->roundedDown(1).text(), "-0.1");
  EXPECT_EQ(Decimal::parse("0.05")->roundedDown(1).text(), "0");
}

}  // namespace
}  // namespace keltar
