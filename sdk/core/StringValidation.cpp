// Validation of phone numbers, e-mail addresses, passwords, URLs and number texts.
#include <algorithm>
#include <array>
#include <string>

#include "sdk/core/Regex.h"
#include "sdk/core/StringUtilities.h"

namespace keltar {

namespace {

// An RFC 5322 address (local part, "@", domain) in lower case, built from the grammar's pieces.
std::string emailPattern() {
  const std::string atext = R"([a-z0-9!#$%&'*+/=?^_`{|}~-])";
  // Dots stand only between atoms: "a.b" fits, ".a" and "a..b" do not.
  const std::string dotAtom = atext + "+(?:\\." + atext + "+)*";
  // qtext, quoted-pair and white space (folding is not allowed on one line).
  const std::string quotedString = R"("(?:[\t \x21\x23-\x5b\x5d-\x7e]|\\[\t\x20-\x7e])*")";
  // A hyphen may stand inside a label but not at either end.
  const std::string label = "[a-z0-9](?:[a-z0-9-]*[a-z0-9])?";
  // 0 to 255, leading zeros allowed: "7", "007" and "255" fit, "256" does not.
  const std::string octet = "(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)";
  const std::string ipv4 = "(?:" + octet + "\\.){3}" + octet;
  const std::string taggedLiteral = R"([a-z0-9-]*[a-z0-9]:[\x21-\x5a\x5e-\x7e]+)";
  return "(?:" + dotAtom + "|" + quotedString + ")@(?:(?:" + label + "\\.)+" + label + "|\\[(?:" + ipv4 + "|" +
         taggedLiteral + ")\\])";
}

std::string asciiLowerCased(std::string_view text) {
  std::string lower(text);
  // Bytes outside "A" to "Z" pass unchanged, whatever the locale, so UTF-8 sequences stay intact.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

}  // namespace

bool isTelephone(std::string_view text) {
  // Built once, on the first call. The first four patterns take eleven digits starting with 1, the
  // last a 0, an area code and seven or eight digits. One match is enough: "13812345678" fits the
  // first.
  static const std::array<Regex, 5> kNumbers{
      Regex(R"(^1(3[0-9]|5[0-35-9]|8[025-9])\d{8}$)"),
      Regex(R"(^1(34[0-8]|(3[5-9]|5[017-9]|8[278])\d)\d{7}$)"),
      Regex(R"(^1(3[0-2]|5[256]|8[56])\d{8}$)"),
      Regex(R"(^1((33|53|8[09])[0-9]|349)\d{7}$)"),
      Regex(R"(^0(10|2[0-5789]|\d{3})\d{7,8}$)"),
  };
  return std::any_of(kNumbers.begin(), kNumbers.end(), [&](const Regex& r) { return r.matchesWhole(text); });
}

bool isEmail(std::string_view text) {
  static const Regex kEmail(emailPattern());
  return kEmail.matchesWhole(asciiLowerCased(text));
}

bool isWeakPswd(std::string_view text) {
  // The two lookaheads test for a digit and a letter without consuming text, then the length is
  // checked. True means the rule is met: "abc123" passes, "123456" and "abc12" fail.
  static const Regex kPassword(R"(^(?=.*\d.*)(?=.*[a-zA-Z].*).{6,20}$)");
  return kPassword.matchesWhole(text);
}

bool isURL(std::string_view text) {
  static const Regex kURL(R"([a-zA-z]+://[^\s]*)", true);
  return kURL.matchesWhole(text);
}

bool isNumber(std::optional<std::string_view> text) {
  // all_of is true for an empty range, so emptiness needs its own test.
  return text && !text->empty() &&
         std::all_of(text->begin(), text->end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

}  // namespace keltar
