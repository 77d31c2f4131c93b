/*
 * Checks the validators in StringUtilities for telephone numbers, e-mail addresses, passwords,
 * URLs and numbers. Tables of input and verdict go through expectAll(), and each table mixes
 * accepted forms with near misses. A validator judges the whole text, so a stray space or a
 * trailing line break is enough to refuse a telephone number or an address. Two further tests feed
 * very long inputs and call the validators from several threads at once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sdk/core/StringUtilities.h"

namespace keltar {
namespace string_utilities_validation_test {

struct Case {
  std::string input;
  bool expected;
};

// Puts the input in quotes in the failure message, since many cases differ only by a space or a
// line break at the end.
void expectAll(const std::function<bool(std::string_view)>& check, const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(check(c.input), c.expected) << '"' << c.input << '"';
}

// The piece may be a multi-byte character, which std::string's count-and-char constructor cannot
// repeat.
std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Mobile numbers need eleven digits and a known prefix: 138 passes, while 128 and 147 do not.
// Numbers that start with 0 are taken as area code plus local number, so 010 may be followed by
// seven or eight digits.
TEST(StringUtilitiesValidation, Telephone) {
  expectAll(isTelephone, {
                             {"13812345678", true},
                             {"15912345678", true},
                             {"13412345678", true},
                             {"18912345678", true},
                             {"12812345678", false},
                             {"14712345678", false},
                             {"01012345678", true},
                             {"0101234567", true},
                             {"07551234567", true},
                             {"1381234567", false},
                             {"138123456789", false},
                             {" 13812345678", false},
                             {"13812345678\n", false},
                             {"138١٢٣٤٥٦٧٨", false},  // digits are ASCII digits
                             {"", false},
                         });
}

TEST(StringUtilitiesValidation, Email) {
  // A quoted local part may hold spaces and escaped quotes, and a bracketed IP address may replace
  // the domain, with each IPv4 part at most 255. Otherwise the domain needs at least two labels,
  // none empty and none with a hyphen at either end.
  expectAll(isEmail, {
                         {"user@example.com", true},
                         {"User.Name+tag@Example.COM", true},
                         {"a!#$%&'*+/=?^_`{|}~-@mail.example.cn", true},
                         {"\"john doe\"@example.com", true},
                         {"\"a\\\"b\"@example.com", true},
                         {"a@[192.168.0.1]", true},
                         {"a@[IPv6:2001:db8::1]", true},
                         {"a@sub-domain.example.com", true},
                         {"a@b", false},
                         {"a..b@example.com", false},
                         {".a@example.com", false},
                         {"a.@example.com", false},
                         {"a b@example.com", false},
                         {"\"a\"b\"@example.com", false},
                         {"a@[256.1.1.1]", false},
                         {"a@-example.com", false},
                         {"a@example-.com", false},
                         {"a@example..com", false},
                         {"用户@example.com", false},
                         {"a@example.com\n", false},
                         {"@example.com", false},
                         {"", false},
                     });
}

TEST(StringUtilitiesValidation, WeakPassword) {
  // True means that the password meets the rule: 6 to 20 characters with at least one ASCII letter
  // and one ASCII digit. Other characters are allowed and count toward the length, but as neither
  // letter nor digit. "abc12" is too short at 5, and nineteen 密 plus "a1" is too long at 21.
  expectAll(isWeakPswd, {
                            {"abcdef", false},
                            {"123456", false},
                            {"abc123", true},
                            {"abc12", false},
                            {"abcdefghij0123456789", true},
                            {"abcdefghij01234567890", false},
                            {"密码abc123", true},
                            {repeated("密", 18) + "a1", true},  // 20 characters, 56 bytes
                            {repeated("密", 19) + "a1", false},
                            {"абвгд1", false},  // letters are ASCII letters
                            {"abc123\n", false},
                            {"", false},
                        });
}

TEST(StringUtilitiesValidation, URL) {
  // The rule is a scheme that does not start with a digit, then "://", then anything without
  // whitespace, even nothing. The host is not examined, and the ideographic space U+3000 counts as
  // whitespace.
  expectAll(isURL, {
                       {"http://example.com/a?b=c", true},
                       {"HTTPS://X.Y", true},
                       {"h_tp://x", true},  // the range A-z takes in "[\]^_`"
                       {"http://", true},
                       {"http://例子.测试", true},
                       {"://example.com", false},
                       {"http:// example.com", false},
                       {"http://a\u3000b", false},
                       {"http://a\tb", false},
                       {"1http://x", false},
                       {"http:/x", false},
                       {"", false},
                   });
}

TEST(StringUtilitiesValidation, Number) {
  EXPECT_FALSE(isNumber(std::nullopt));
  // Only the kinds of character are checked, ASCII digits and points, not their arrangement.
  // "1.2.3" and "." therefore pass, and a caller that needs a real amount must still parse the
  // text.
  expectAll([](std::string_view s) { return isNumber(s); }, {
                                                                {"", false},
                                                                {"12a", false},
                                                                {"0.5", true},
                                                                {"6", true},
                                                                {"6.00", true},
                                                                {"1.2.3", true},
                                                                {".", true},
                                                                {"-1", false},
                                                                {" 1", false},
                                                                {"１", false},
                                                            });
}

TEST(StringUtilitiesValidation, LongInputsAreRejectedQuickly) {
  // Most of these inputs match for a long way and fail only at the end, which is where a
  // backtracking matcher would retry endlessly or recurse too deep. No time is measured; such a
  // matcher would show up as a hang or a crash.
  const std::size_t n = 100'000;
  const std::string letters(n, 'a');
  EXPECT_FALSE(isTelephone(std::string(n, '1')));
  EXPECT_FALSE(isWeakPswd(repeated("a1", n / 2)));
  EXPECT_FALSE(isWeakPswd(letters));
  EXPECT_FALSE(isEmail(letters));
  EXPECT_FALSE(isEmail(letters + "@example.com!"));
  // 50,000 one-letter labels followed by "!", so every split into labels is tried in vain.
  EXPECT_FALSE(isEmail("a@" + repeated("a.", n / 2) + "!"));
  EXPECT_FALSE(isEmail("a@" + letters + "-"));
  EXPECT_FALSE(isEmail("\"" + letters));
  // Length alone is no reason to refuse: URLs and numbers have no upper limit at this size.
  EXPECT_TRUE(isURL("http://" + letters));
  EXPECT_FALSE(isURL(letters + "://" + letters + " "));
  EXPECT_TRUE(isNumber(std::string(n, '7')));
}

// Run on its own, this test also makes the first calls to these validators from four threads at
// once, so one-time set-up is exercised as well as later shared use.
TEST(StringUtilitiesValidation, ThreadsShareTheCompiledExpressions) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(isEmail("user@example.com"));
        EXPECT_TRUE(isTelephone("13812345678"));
        EXPECT_FALSE(isWeakPswd("abcdef"));
        EXPECT_TRUE(isURL("http://example.com"));
      }
    });
  }
  // Every thread must be joined before the vector goes, since destroying a joinable std::thread
  // ends the program.
  for (auto& thread : threads) thread.join();
}

}  // namespace string_utilities_validation_test
}  // namespace keltar
