#pragma once
// The text operations the SDK shares: percent encoding, white space, validation, the signed
// query of the SDK's web pages, order numbers and time stamps, the SDK resource bundle, masking,
// styled texts, money and copying to the pasteboard. MD5 and the sign are in sdk/protocol.
//
// Texts are UTF-8; lengths and positions count UTF-16 units, as the platform counts characters.
// Where absent and empty differ, the text is optional. Nothing here throws.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/core/StyledText.h"

namespace platform {
class Bundle;
}

namespace keltar {

// --- Encoding -------------------------------------------------------------------------------

// The text in GB 18030, every character percent-encoded byte by byte (upper-case hex) except
// ASCII letters, digits, "-", "." and "_". A text that is not valid UTF-8 gives the empty text,
// so nothing unencoded ever reaches a URL.
std::string URLEncodedString(std::string_view text);
// Every byte as "%XX" (upper-case hex) except ASCII letters, digits and the characters of `kept`.
std::string percentEncoded(std::string_view bytes, std::string_view kept);

// --- White space ----------------------------------------------------------------------------

// Without leading and trailing spaces, tabs and the other Unicode space separators; line
// breaks stay.
std::string trimmedWhitespaceString(std::string_view text);
// The same, also removing CR, LF, VT, FF, NEL and the Unicode line and paragraph separators.
std::string trimmedWhitespaceAndNewlineString(std::string_view text);
// True for an absent or empty text and for one that trimmedWhitespaceString empties.
bool isEmptyOrWhitespace(std::optional<std::string_view> text);

// --- Validation (whole-text matches; digits are ASCII digits) -------------------------------

bool isTelephone(std::string_view text);
// An RFC 5322 address (dot-atom or quoted local part; domain names of at least two labels, or
// an IPv4 or tagged address literal), compared in lower case.
bool isEmail(std::string_view text);
// 6 to 20 characters holding at least one digit and one ASCII letter.
bool isWeakPswd(std::string_view text);
// A scheme of letters (and the six characters between "Z" and "a"), "://", no white space.
bool isURL(std::string_view text);
// False for an absent or empty text; otherwise true when every character is one of
// "0123456789." ("1.2.3" and "." included).
bool isNumber(std::optional<std::string_view> text);

// --- The web pages' query ------------------------------------------------------------------

// "?gid=..&gameid=..&sid=..&username=..&logintime=T&sign=..&device=ios" from the session, with
// T the wall clock's seconds rounded to whole. Each value is percent-encoded (UTF-8; letters,
// digits and "-._~" kept); the sign is taken over the raw user name and T with the web signing
// key. Absent session values are sent empty.
std::string getWebViewURLArgument();

// --- Order numbers and time -----------------------------------------------------------------

// The wall clock's milliseconds (13 digits) followed by (random + 1000) mod 10000.
std::string getOrderNumber();
std::string getOrderNumber(std::uint32_t random);
// The wall clock's seconds since 1970, rounded to whole.
std::string getNowTimeTimestamp();
// "yyyy-MM-dd HH:mm:ss" in the local time zone of the text read as seconds since 1970 (a text
// that is not a number reads as 0). A time beyond what the calendar can show gives "".
std::string timeWithYearMonthDayCountDown(std::string_view seconds);

// --- The SDK resource bundle ----------------------------------------------------------------

// The "VQSDK.bundle" of the main bundle when it exists, else the main bundle's own path.
std::filesystem::path getBundlePath();
// The bundle at getBundlePath(); nothing when no directory is there.
std::shared_ptr<platform::Bundle> getSdkBundle();
// "VQSDK.bundle/<name>" when the SDK bundle exists, else the name unchanged.
std::string getImagePath(std::string_view name);

// --- Display --------------------------------------------------------------------------------

// Every occurrence of the four characters at positions 3 to 6 replaced by "****". A text
// shorter than 7 characters, or one whose cut would split a character, stays unchanged.
std::string doPhoneNumberOmit(std::string_view text);
// The text with the first occurrence of `part` in `font`; unstyled when part does not occur.
StyledText getPriceAttribute(std::string_view text, std::string_view part, const StyledText::Font& font);
// The text with every non-overlapping occurrence of `part`, scanning from the start, in
// `color`; unstyled when the text or part is empty.
StyledText onModifyStr(std::string_view text, std::string_view part, const StyledText::Color& color);
// The height of the text wrapped at `width` in the system font of `fontSize`, not rounded: 0 for
// an absent or empty text; a size of 0 or less (or not finite) means 13, a negative (or not
// finite) width 0.
double getHeightWithText(std::optional<std::string_view> text, double width, double fontSize);

// --- Money ----------------------------------------------------------------------------------

// a - b for "-", a * b for "*", exactly, rounded toward negative infinity to 2 decimal places,
// as plain decimal text without trailing zeros ("6.5", "6", "-0.24"). Amounts are read by
// Decimal::parse. Nothing for a malformed amount or any other operator.
std::optional<std::string> calculateMoney(std::string_view a, std::string_view b, std::string_view way);

// --- Pasteboard -----------------------------------------------------------------------------

// A non-empty text goes to the general pasteboard; 0.1 s later the main loop shows a system
// toast with `msg`, or "信息已复制" when msg is absent or empty, both through the UiPresenter.
// An empty text does nothing.
void doCopyToPasteMySelfWithMsg(std::string_view text, std::optional<std::string_view> msg = std::nullopt);

}  // namespace keltar
