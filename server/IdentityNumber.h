#pragma once
// An 18-character resident identity number: 6 digits of region, the birth date as 8 digits,
// 3 digits of sequence and a check character (ISO 7064 MOD 11-2; "X" for 10).
#include <optional>
#include <string>
#include <string_view>

namespace keltar::devserver {

struct IdentityNumber {
  std::string birthDate;  // "yyyy-mm-dd"
  std::string masked;     // first 6 and last 4 characters kept, the rest as "*"

  // Nothing unless the text has the form above, a valid check character (a lower-case "x" is
  // read as "X") and a real calendar date between 1900-01-01 and `today` ("yyyy-mm-dd").
  static std::optional<IdentityNumber> parse(std::string_view text, std::string_view today);
  // The check character of the first 17 digits.
  static char checkCharacter(std::string_view first17);

  // Under 18 years old on `today` ("yyyy-mm-dd").
  static bool isMinor(std::string_view birthDate, std::string_view today);
};

}  // namespace keltar::devserver
