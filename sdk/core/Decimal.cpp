/*
 * Does exact decimal arithmetic on digit strings, so a value such as 0.1 is held without binary
 * rounding. A number is a sign, a string of digits and a scale that says how many of them stand
 * after the point: 12.34 is "1234" with scale 2. The helpers work on unsigned digit strings, and
 * the operators handle sign and scale around them. Results pass through the constructor, which
 * normalizes them; the helpers may therefore return leading zeros, and the rest of the code can
 * rely on zero being an empty digit string.
 */
#include "sdk/core/Decimal.h"

#include <algorithm>
#include <vector>

namespace keltar {

namespace {

// A fixed ASCII set, so the result does not depend on the locale.
bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmedDecimalText(std::string_view text) {
  while (!text.empty() && isAsciiSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isAsciiSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Magnitudes are digit strings without leading zeros, most significant first.
int compareMagnitudes(const std::string& a, const std::string& b) {
  // Without leading zeros the longer number is the larger one: "100" beats "99" although '9' sorts
  // after '1'. At equal length, text order is number order.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::string addMagnitudes(const std::string& a, const std::string& b) {
  std::string sum;
  int carry = 0;
  // Runs on while a carry is left, which adds the extra front digit: 95 + 7 gives 2, then 0, then
  // 1, reversed to "102". Two empty strings give an empty sum.
  for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
    int d = carry;
    if (i < a.size()) d += a[a.size() - 1 - i] - '0';
    if (i < b.size()) d += b[b.size() - 1 - i] - '0';
    sum.push_back(static_cast<char>('0' + d % 10));
    carry = d / 10;
  }
  std::reverse(sum.begin(), sum.end());
  return sum;
}

// a - b for a >= b.
std::string subtractMagnitudes(const std::string& a, const std::string& b) {
  std::string difference;
  int borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // For 102 - 7 the digits come out as 5, 9, 0, so the result is "095"; normalize() removes the
    // zero. If b were larger, the last borrow would be lost.
    int d = (a[a.size() - 1 - i] - '0') - borrow;
    if (i < b.size()) d -= b[b.size() - 1 - i] - '0';
    borrow = d < 0 ? 1 : 0;
    difference.push_back(static_cast<char>('0' + d + 10 * borrow));
  }
  std::reverse(difference.begin(), difference.end());
  return difference;
}

std::string multiplyMagnitudes(const std::string& a, const std::string& b) {
  // A product has at most as many digits as both factors together. For 12 * 34 the cells first
  // hold 0, 3, 10, 8, and the carry pass turns them into "0408".
  std::vector<int> product(a.size() + b.size(), 0);
  for (std::size_t i = a.size(); i-- > 0;) {
    for (std::size_t j = b.size(); j-- > 0;) {
      product[i + j + 1] += (a[i] - '0') * (b[j] - '0');
    }
  }
  for (std::size_t k = product.size(); k-- > 1;) {
    product[k - 1] += product[k] / 10;
    product[k] %= 10;
  }
  std::string digits;
  for (int d : product) digits.push_back(static_cast<char>('0' + d));
  return digits;
}

}  // namespace

Decimal::Decimal(bool negative, std::string digits, std::size_t scale)
    : negative_(negative), digits_(std::move(digits)), scale_(scale) {
  normalize();
}

void Decimal::normalize() {
  const auto first = digits_.find_first_not_of('0');
  // Leading zeros carry no value, even after the point: 0.05 arrives as "005" with scale 2 and
  // becomes "5" with scale 2.
  digits_.erase(0, first == std::string::npos ? digits_.size() : first);
  // Stops at scale 0, because zeros before the point count: 1.50 shrinks to "15" with scale 1,
  // while 100 keeps its zeros.
  while (scale_ > 0 && !digits_.empty() && digits_.back() == '0') {
    digits_.pop_back();
    --scale_;
  }
  // Gives zero a single form, so "-0.00" and "0" end up identical.
  if (digits_.empty()) {
    negative_ = false;
    scale_ = 0;
  }
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
  text = trimmedDecimalText(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const auto point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  const auto allDigits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // One side of the point may be empty, so "5." and ".5" are accepted. An empty text, a lone
  // point, a second point, an exponent or an inner space is refused.
  if (whole.size() + fraction.size() == 0 || !allDigits(whole) || !allDigits(fraction)) return std::nullopt;
  Decimal value(negative, std::string(whole) + std::string(fraction), fraction.size());
  // Counted after normalizing, so padding zeros don't use up the limit.
  if (value.digits_.size() > kMaxDigits) return std::nullopt;
  return value;
}

Decimal Decimal::withScale(std::size_t scale) const {
  // Works on a copy instead of the constructor, which would strip the added zeros again. 1.5 at
  // scale 3 becomes "1500"; zero keeps its empty digits.
  Decimal widened = *this;
  if (!digits_.empty() && scale > scale_) widened.digits_.append(scale - scale_, '0');
  widened.scale_ = std::max(scale, scale_);
  return widened;
}

Decimal Decimal::plus(const Decimal& other) const {
  const std::size_t scale = std::max(scale_, other.scale_);
  const Decimal a = withScale(scale);
  const Decimal b = other.withScale(scale);
  if (a.negative_ == b.negative_) return Decimal(a.negative_, addMagnitudes(a.digits_, b.digits_), scale);
  // With different signs the smaller magnitude is taken from the larger, whose sign wins: 1.5 +
  // -0.25 is "150" - "25", or 1.25. Equal magnitudes give zeros, and normalizing drops the sign.
  if (compareMagnitudes(a.digits_, b.digits_) >= 0) {
    return Decimal(a.negative_, subtractMagnitudes(a.digits_, b.digits_), scale);
  }
  return Decimal(b.negative_, subtractMagnitudes(b.digits_, a.digits_), scale);
}

Decimal Decimal::operator-(const Decimal& other) const {
  Decimal negated = other;
  // Zero is left alone, since it must not carry a minus sign.
  if (!negated.digits_.empty()) negated.negative_ = !negated.negative_;
  return plus(negated);
}

Decimal Decimal::operator*(const Decimal& other) const {
  // Scales add up: 1.2 * 0.05 is "12" * "5" with scale 3, which normalizes to 0.06.
  return Decimal(negative_ != other.negative_, multiplyMagnitudes(digits_, other.digits_), scale_ + other.scale_);
}

// Rounds towards minus infinity, not towards zero: at scale 1, 1.29 gives 1.2 but -1.21 gives
// -1.3. When all digits are dropped, kept is empty, so -0.004 at scale 2 still becomes -0.01.
Decimal Decimal::roundedDown(std::size_t scale) const {
  if (scale_ <= scale) return *this;
  const std::size_t dropped = scale_ - scale;
  const std::string kept = dropped >= digits_.size() ? std::string{} : digits_.substr(0, digits_.size() - dropped);
  // Normalised, so the dropped digits are never all zero: a negative value moves one unit away.
  return Decimal(negative_, negative_ ? addMagnitudes(kept, "1") : kept, scale);
}

std::string Decimal::text() const {
  if (digits_.empty()) return "0";
  std::string out = negative_ ? "-" : "";
  // Too few digits to reach the point, so zeros fill the gap: "5" with scale 2 prints as 0.05.
  if (scale_ >= digits_.size()) {
    out += "0." + std::string(scale_ - digits_.size(), '0') + digits_;
  } else if (scale_ == 0) {
    out += digits_;
  } else {
    out += digits_.substr(0, digits_.size() - scale_) + "." + digits_.substr(digits_.size() - scale_);
  }
  return out;
}

}  // namespace keltar
