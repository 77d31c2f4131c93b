/*
 * Reads loosely typed Values as integers, doubles, booleans or texts, falling back to a default
 * where the type does not fit. The overloads for a Value switch on its stored type and pass
 * strings to the text parsers, which skip leading space, read the number at the front and ignore
 * what follows. The pointer overloads accept the null that member() returns, so a lookup can be
 * fed straight into a conversion: intValue(member(v, key)) is 0 for an absent key. Nothing here
 * keeps state between calls.
 */
#include "platform/foundation/Value.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

namespace {

constexpr std::int64_t kMaxInt = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinInt = std::numeric_limits<std::int64_t>::min();

// The range from tab to carriage return also covers newline, vertical tab and form feed. Unlike
// std::isspace, the result does not depend on the locale.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipSpace(std::string_view text, std::size_t i) {
  while (i < text.size() && isSpace(text[i])) ++i;
  return i;
}

// Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2. The limits are tested first because
// casting a NaN or an out-of-range double to an integer is undefined.
std::int64_t saturatingInt(double d) {
  if (std::isnan(d)) return 0;
  // 2^63 is exactly representable; every double below it in magnitude fits after truncation.
  if (d >= 9223372036854775808.0) return kMaxInt;
  if (d <= -9223372036854775808.0) return kMinInt;
  return static_cast<std::int64_t>(d);
}

// The longest prefix of `text` from `start` shaped as a decimal number: sign, digits, an optional
// fraction and an optional exponent (taken only when digits follow the "e").
std::string_view decimalPrefix(std::string_view text, std::size_t start) {
  std::size_t i = start;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    std::size_t j = i + 1;
    std::size_t fraction = 0;
    while (j < text.size() && isDigit(text[j])) ++j, ++fraction;
    // The point counts only with a digit on either side: ".5" and "5." are taken, a lone "." is
    // not.
    if (digits + fraction > 0) i = j, digits += fraction;
  }
  if (digits == 0) return {};
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    std::size_t exponentDigits = 0;
    while (j < text.size() && isDigit(text[j])) ++j, ++exponentDigits;
    // In "2e+" no digit follows the sign, so i stays put and the prefix is "2".
    if (exponentDigits > 0) i = j;
  }
  return text.substr(start, i - start);
}

// Whether an out-of-range decimal (digits, fraction, exponent; no sign) is too large rather than
// too small.
bool overflows(std::string_view number) {
  // Counts the integer digits from the first non-zero one on, or, when there are none, the zeros
  // right after the point. This places the leading digit without computing the value.
  long magnitude = 0;
  std::size_t i = 0;
  bool seenNonZero = false;
  long leadingFractionZeros = 0;
  for (; i < number.size() && isDigit(number[i]); ++i) {
    if (number[i] != '0') seenNonZero = true;
    if (seenNonZero) ++magnitude;
  }
  if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && isDigit(number[i]); ++i) {
      if (seenNonZero) continue;
      if (number[i] != '0') seenNonZero = true;
      else ++leadingFractionZeros;
    }
  }
  // The exponent saturates, so one too long for any integer type still has its sign.
  std::int64_t exponent = i < number.size() ? intValueOfText(number.substr(i + 1)) : 0;
  long scale = magnitude > 0 ? magnitude : -leadingFractionZeros;
  // "1e400" has scale 1 and 400 > -1, so it is too large. "0.001e-400" has scale -2 and -400 > 2
  // is false, so it is too small.
  return exponent > -scale;
}

// Shortest round-trip digits of a finite double, laid out positionally for moderate exponents
// (so 1000000.0 reads "1000000", 0.0001 reads "0.0001") and in exponent form beyond.
std::string shortestText(double d) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific);
  std::string_view sci(buffer, static_cast<std::size_t>(end - buffer));
  std::string sign;
  if (!sci.empty() && sci.front() == '-') sign = "-", sci.remove_prefix(1);
  std::size_t e = sci.find('e');
  std::string digits;
  // Drops the point, so 123.45, written "1.2345e+02", leaves the digits "12345" and the exponent
  // 2.
  for (char c : sci.substr(0, e)) if (c != '.') digits.push_back(c);
  int exponent = 0;
  std::string_view exponentText = sci.substr(e + 1);
  // std::from_chars accepts a minus sign but not a plus.
  if (!exponentText.empty() && exponentText.front() == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  // 0.00001 is still written out in full, while 0.000001 stays "1e-06".
  if (exponent < -5 || exponent > 16) return sign + std::string(sci);
  if (exponent < 0) return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  auto integerDigits = static_cast<std::size_t>(exponent) + 1;
  // For 1000000.0 the single digit "1" is padded with six zeros to the seven integer digits. With
  // 123.45 there are more digits than the three needed, so the line below sets the point after
  // "123".
  if (digits.size() <= integerDigits) return sign + digits + std::string(integerDigits - digits.size(), '0');
  return sign + digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

std::string floatText(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  return shortestText(d);
}

}  // namespace

// The result points into v, so it lasts only as long as v does and must not be kept across changes
// to it. A Value that is not an object has no members and gives null.
const Value* member(const Value& v, std::string_view key) {
  if (!v.is_object()) return nullptr;
  auto it = v.find(key);
  return it == v.end() ? nullptr : &*it;
}

// Clamps at the 64-bit limits instead of wrapping; text without leading digits gives 0.
std::int64_t intValueOfText(std::string_view text) {
  std::size_t i = skipSpace(text, 0);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t result = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    int digit = text[i] - '0';
    if (!negative) {
      // Tests before multiplying, as signed overflow is undefined. With result 922337203685477580,
      // a digit 7 reaches exactly 2^63-1, while an 8 lowers the bound to 922337203685477579 and
      // returns the maximum.
      if (result > (kMaxInt - digit) / 10) return kMaxInt;
      result = result * 10 + digit;
    } else {
      // Negative numbers are built downward, because -2^63 has no positive counterpart to negate.
      if (result < (kMinInt + digit) / 10) return kMinInt;
      result = result * 10 - digit;
    }
  }
  return result;
}

std::int64_t intValue(const Value& v) {
  switch (v.type()) {
    case Value::value_t::number_integer: return v.get<std::int64_t>();
    case Value::value_t::number_unsigned: {
      auto u = v.get<std::uint64_t>();
      return u > static_cast<std::uint64_t>(kMaxInt) ? kMaxInt : static_cast<std::int64_t>(u);
    }
    case Value::value_t::number_float: return saturatingInt(v.get<double>());
    case Value::value_t::boolean: return v.get<bool>() ? 1 : 0;
    case Value::value_t::string: return intValueOfText(v.get_ref<const std::string&>());
    default: return 0;
  }
}

std::int64_t intValue(const Value* v) { return v ? intValue(*v) : 0; }

double doubleValueOfText(std::string_view text) {
  std::string_view number = decimalPrefix(text, skipSpace(text, 0));
  if (number.empty()) return 0;
  bool negative = number.front() == '-';
  // std::from_chars rejects a leading plus, so the sign is removed here and applied at the end.
  if (number.front() == '+' || number.front() == '-') number.remove_prefix(1);
  double result = 0;
  auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), result);
  if (ec == std::errc::result_out_of_range) {
    // On a range error from_chars leaves the result untouched and does not say which way it
    // failed; overflows() decides, so "-1e400" gives minus infinity.
    result = overflows(number) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (ec != std::errc()) {
    result = 0;
  }
  return negative ? -result : result;
}

double doubleValue(const Value& v) {
  switch (v.type()) {
    case Value::value_t::number_integer: return static_cast<double>(v.get<std::int64_t>());
    case Value::value_t::number_unsigned: return static_cast<double>(v.get<std::uint64_t>());
    case Value::value_t::number_float: return v.get<double>();
    case Value::value_t::boolean: return v.get<bool>() ? 1.0 : 0.0;
    case Value::value_t::string: return doubleValueOfText(v.get_ref<const std::string&>());
    default: return 0;
  }
}

double doubleValue(const Value* v) { return v ? doubleValue(*v) : 0; }

std::string numberText(const Value& number) {
  switch (number.type()) {
    case Value::value_t::number_integer: return std::to_string(number.get<std::int64_t>());
    case Value::value_t::number_unsigned: return std::to_string(number.get<std::uint64_t>());
    case Value::value_t::number_float: return floatText(number.get<double>());
    case Value::value_t::boolean: return number.get<bool>() ? "1" : "0";
    default: return "0";
  }
}

// Null, arrays, objects and bytes have no text and give nothing; a boolean reads "1" or "0".
std::optional<std::string> textValue(const Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number() || v.is_boolean()) return numberText(v);
  return std::nullopt;
}

std::optional<std::string> textValue(const Value* v) {
  if (!v) return std::nullopt;
  return textValue(*v);
}

// Numbers are true unless zero, fractions included. A text is judged by its first character after
// space, a sign and zeros: "-007" and "Yes" are true, "no" and "000" false.
bool boolValue(const Value& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return doubleValue(v) != 0;
  if (!v.is_string()) return false;
  const auto& text = v.get_ref<const std::string&>();
  std::size_t i = skipSpace(text, 0);
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] == '0') ++i;
  if (i >= text.size()) return false;
  char c = text[i];
  return (c >= '1' && c <= '9') || c == 'Y' || c == 'y' || c == 'T' || c == 't';
}

bool boolValue(const Value* v) { return v && boolValue(*v); }

}  // namespace platform
