#pragma once
// Exact decimal numbers for money: no binary floating point anywhere.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace keltar {

class Decimal {
 public:
  // Most significant digits an amount may hold (leading and trailing zeros do not count).
  static constexpr std::size_t kMaxDigits = 38;

  Decimal() = default;
  // An amount: optional surrounding white space, an optional + or -, then decimal digits with at
  // most one decimal point and at least one digit ("12", "-0.5", ".5", "3."). No exponent, no
  // grouping. Nothing for any other text or for more than kMaxDigits significant digits.
  static std::optional<Decimal> parse(std::string_view text);

  Decimal operator-(const Decimal& other) const;
  Decimal operator*(const Decimal& other) const;
  // Rounded toward negative infinity to `scale` decimal places (-0.234 gives -0.24).
  Decimal roundedDown(std::size_t scale) const;
  // Plain decimal text without exponent and without trailing fraction zeros: "6.5", "6", "0",
  // "-0.01".
  std::string text() const;

  bool operator==(const Decimal&) const = default;

 private:
  Decimal(bool negative, std::string digits, std::size_t scale);
  void normalize();
  Decimal plus(const Decimal& other) const;
  Decimal withScale(std::size_t scale) const;

  // The value is (negative ? -1 : 1) * digits * 10^-scale. Normalised: no leading zeros, no
  // trailing zeros in the fraction; zero is empty digits, scale 0, not negative.
  bool negative_ = false;
  std::string digits_;
  std::size_t scale_ = 0;
};

}  // namespace keltar
