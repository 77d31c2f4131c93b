#pragma once
// Dictionaries, arrays, numbers, texts, null and bytes of the platform.
//
// Replies from the network are read only through the helpers below, never with raw get<>()
// (which throws on a wrong type). Every helper is total: any JSON type gives a defined result.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// Insertion order is kept, so request keys go out in the order they were set.
// Bytes (a store receipt, for example) are held as the binary type.
using Value = nlohmann::ordered_json;
using Bytes = std::string;

// --- Reading values -------------------------------------------------------------------------

// The member `key` of an object, or nullptr when v is not an object or has no such key.
const Value* member(const Value& v, std::string_view key);

// "Read as an integer": a number's value (fractions cut toward zero, saturating at the 64-bit
// limits), a boolean 1 or 0, a text's leading decimal integer (leading white space and one sign
// allowed, saturating); anything else (array, object, null, bytes, absent) 0.
std::int64_t intValue(const Value& v);
std::int64_t intValue(const Value* v);
std::int64_t intValueOfText(std::string_view text);

// "Read as a floating-point number": a number's value, a boolean 1 or 0, a text's leading decimal
// number ("12abc" gives 12); anything else 0.
double doubleValue(const Value& v);
double doubleValue(const Value* v);
double doubleValueOfText(std::string_view text);

// "The text form": a text as it is; a number as its decimal text (6, 6.5, 0.1; a whole floating
// value without a fraction); true and false as "1" and "0". Null, arrays, objects, bytes and
// absent values give nothing.
std::optional<std::string> textValue(const Value& v);
std::optional<std::string> textValue(const Value* v);

// The boolean rule of the reply models ("frz"): a text is true when, after optional leading white
// space, an optional sign and any leading zeros, it begins with a digit 1-9 or one of Y, y, T, t;
// a number is true when it is not zero; a boolean is itself; anything else false.
bool boolValue(const Value& v);
bool boolValue(const Value* v);

// The decimal text of a number value as the platform writes "%@" of it.
std::string numberText(const Value& number);

// --- JSON ---------------------------------------------------------------------------------

// Parses JSON bytes as the platform's reader does: the top level must be an object or an array,
// invalid UTF-8 and nesting deeper than 512 arrays and objects are rejected, integers and
// floating values stay apart. On failure gives nothing and,
// when `error` is given, a description of the failure.
std::optional<Value> parseJson(std::string_view bytes, std::string* error = nullptr);

// Compact JSON (no insignificant white space), UTF-8. Texts that are not valid UTF-8 fail:
// gives nothing and the description in `error`.
std::optional<std::string> writeJson(const Value& v, std::string* error = nullptr);

// --- Text -----------------------------------------------------------------------------------

// Length and positions in UTF-16 code units, as the platform counts "characters".
std::size_t utf16Length(std::string_view utf8);
std::u16string toUtf16(std::string_view utf8);
// Gives nothing for a text holding a lone surrogate.
std::optional<std::string> toUtf8(std::u16string_view utf16);
bool isValidUtf8(std::string_view bytes);
// Decodes the code point at byte `i` of `utf8`, advancing `i` past it (i < utf8.size()). A
// malformed sequence (overlong form, surrogate, beyond U+10FFFF, truncated) advances one byte
// and gives nothing.
std::optional<char32_t> decodeUtf8(std::string_view utf8, std::size_t& i);

}  // namespace platform
