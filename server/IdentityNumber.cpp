/*
 * Checks an identity number and derives from it the two things worth keeping, the birth date and a
 * masked form. parse goes from cheap to specific: length and digits, check character, calendar
 * date, then the comparison with today. Dates stay zero-padded "yyyy-mm-dd" texts, so comparing
 * them as texts also orders them in time.
 */
#include "server/IdentityNumber.h"

#include <array>

namespace keltar::devserver {

namespace {

bool allDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}

// Expects digits only; callers pass at most four, so the int cannot overflow.
int number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool isCalendarDate(int year, int month, int day) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  int last = kDays[static_cast<std::size_t>(month - 1)] + (month == 2 && isLeapYear(year) ? 1 : 0);
  return day <= last;
}

}  // namespace

// Each digit is multiplied by its weight, and the sum modulo 11 picks the character. A 1 followed
// by sixteen zeros sums to 7, which picks "5"; remainder 2 picks "X". The characters must be
// digits, which parse checks first.
char IdentityNumber::checkCharacter(std::string_view first17) {
  static constexpr std::array<int, 17> kWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  static constexpr std::string_view kCheck = "10X98765432";
  int sum = 0;
  for (std::size_t i = 0; i < kWeights.size() && i < first17.size(); ++i) {
    sum += (first17[i] - '0') * kWeights[i];
  }
  return kCheck[static_cast<std::size_t>(sum % 11)];
}

std::optional<IdentityNumber> IdentityNumber::parse(std::string_view text, std::string_view today) {
  if (text.size() != 18 || !allDigits(text.substr(0, 17))) return std::nullopt;
  char check = text[17] == 'x' ? 'X' : text[17];
  if (check != checkCharacter(text.substr(0, 17))) return std::nullopt;
  int year = number(text.substr(6, 4));
  int month = number(text.substr(10, 2));
  int day = number(text.substr(12, 2));
  if (year < 1900 || !isCalendarDate(year, month, day)) return std::nullopt;
  std::string birth = std::string(text.substr(6, 4)) + "-" + std::string(text.substr(10, 2)) + "-" +
                      std::string(text.substr(12, 2));
  // A birth date equal to today still passes.
  if (birth > today) return std::nullopt;
  std::string masked = std::string(text.substr(0, 6)) + std::string(8, '*') +
                       std::string(text.substr(14, 3)) + check;
  return IdentityNumber{birth, masked};
}

bool IdentityNumber::isMinor(std::string_view birthDate, std::string_view today) {
  if (birthDate.size() != 10 || today.size() != 10) return false;
  // The difference in years is one too high until the birthday: born 2008-05-10, a person is 18 -
  // 1 = 17 on 2026-05-09 and 18 a day later.
  int age = number(today.substr(0, 4)) - number(birthDate.substr(0, 4));
  // Dates as "mm-dd" compare as texts.
  if (today.substr(5) < birthDate.substr(5)) --age;
  return age < 18;
}

}  // namespace keltar::devserver
