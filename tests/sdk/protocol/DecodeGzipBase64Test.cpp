/*
 * Pins down the format of request and reply bodies: JSON becomes Base64, each Base64 character
 * becomes a number by adding a code from a 64-entry key table, and the numbers are joined by
 * underscores between x and y and compressed. Requests break their Base64 into lines and replies
 * do not, so codingJSON pairs with decodeRequest, and encodeReply with decodingJSON. The helpers
 * peel a body back to its numbers or build damaged bodies by hand. Most tests pass their own key
 * table; the last two go through the settings of a TestEnvironment.
 */
#include "sdk/protocol/DecodeGzipBase64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Log.h"
#include "sdk/protocol/BodyFrame.h"
#include "sdk/protocol/GzipCodec.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::Bytes;
using platform::Value;

KeyTable tableOf(std::string_view keys) {
  // Entries beyond the given characters stay 0, which leaves a character's code unchanged. The
  // copy is not bounded, so keys must not be longer than the table.
  KeyTable table{};
  std::copy(keys.begin(), keys.end(), table.begin());
  return table;
}

const KeyTable kTable = tableOf("q]7Zr!0cW~a.Lk;E2uXy9N^v+Pb{Tg5H|e8mJ$Fo1@Sw#Ai&Dz*Gx(Ch)Bj-Ul=");

// Undoes the compression alone and leaves the frame as text. The text is copied before the buffer
// it may point into goes out of scope. A body that is not compressed gives a marker that cannot
// pass for a frame, and numbersOf throws on it.
std::string inflatedText(const Bytes& body) {
  std::string buffer;
  auto text = GzipCodec::decompress(body, buffer);
  return text ? std::string(*text) : std::string("<not compressed>");
}

Bytes gzipped(std::string_view text) { return GzipCodec::compress(text).value_or(""); }

// The numbers of a framed list "x…y".
std::vector<int> numbersOf(const std::string& frame) {
  // Starts behind the x and cuts at the next underscore, or at the final y when there is none
  // left. "x7_42y" gives 7 from position 1 and 42 from position 3, then start is 6 and the loop
  // ends. The frame needs at least one number: for "xy" std::stoi throws on the empty part.
  std::vector<int> numbers;
  std::size_t start = 1;
  while (start < frame.size()) {
    const std::size_t end = std::min(frame.find('_', start), frame.size() - 1);
    numbers.push_back(std::stoi(frame.substr(start, end - start)));
    start = end + 1;
  }
  return numbers;
}

// A dictionary whose compact JSON is exactly `length` bytes: {"z":"aaa…"}.
Value dictionaryOfJsonLength(std::size_t length) { return {{"z", std::string(length - 8, 'a')}}; }

// The literal is raw, so its backslashes are JSON escapes and not C++ ones. It mixes escapes,
// characters outside the BMP, a joined emoji, empty containers and each kind of JSON scalar.
Value richValue() {
  return Value::parse(R"({"z":1,"b":"登录成功 😀 / \" \\ \n","c":{"list":[1,-2,3.5,true,null,"中文"],)"
                      R"("nested":{"emoji":"👩‍👩‍👧","empty":{},"none":[]}},"url":"http://a/b?c=d&e=f"})");
}

TEST(DecodeGzipBase64Test, AnEmptyDictionaryIsFourNumbersBetweenXAndY) {
  const std::string frame = inflatedText(DecodeGzipBase64::codingJSON(Value::object(), kTable).value_or(""));
  ASSERT_EQ(frame.front(), 'x');
  ASSERT_EQ(frame.back(), 'y');
  const std::string base64 = "e30=";  // Base64 of "{}"
  std::vector<int> expected;
  // Character and key code are added at the same position, with no wrap-around needed for four
  // characters.
  for (std::size_t i = 0; i < base64.size(); ++i) expected.push_back(base64[i] + kTable[i]);
  EXPECT_EQ(numbersOf(frame), expected);
  EXPECT_EQ(frame, "x" + std::to_string(expected[0]) + "_" + std::to_string(expected[1]) + "_" +
                       std::to_string(expected[2]) + "_" + std::to_string(expected[3]) + "y");
}

// Numbers of every width: a key code of 0 leaves the character's own code, one of 65535 the
// largest number a frame can hold.
TEST(DecodeGzipBase64Test, FramesWriteNumbersOfOneToFiveDigits) {
  KeyTable table{};
  // Places 3 and 4 hold the same byte, 0xff, but only place 4 has a key code: 255 is written as
  // 255 and as 255 + 65535 = 65790.
  table[4] = 65535;
  EXPECT_EQ(BodyFrame::frame(std::string("\x07\x2a\x64\xff\xff", 5), table), "x7_42_100_255_65790y");
  std::string buffer;
  // The way back subtracts the code: 65662 - 65535 = 127. It uses 0x7f where the line above has
  // 0xff, because reading accepts ASCII codes only. The buffer has to outlive the returned view.
  EXPECT_EQ(BodyFrame::unframe("x7_42_100_127_65662y", table, buffer), std::string_view("\x07\x2a\x64\x7f\x7f", 5));
}

TEST(DecodeGzipBase64Test, RequestBase64BreaksLinesAfterEverySixtyFourCharacters) {
  const struct {
    // Three JSON bytes make four Base64 characters, so 48 bytes fill one line of 64. 49 bytes make
    // 68 characters plus CR LF, 70 in all. 97 bytes make 132 characters with two breaks, 136 in
    // all; the second CR stands at 64 + 2 + 64 = 130.
    std::size_t jsonLength;
    std::vector<std::size_t> breaks;  // positions of CR in the Base64 text
    std::size_t characters;
  } cases[] = {
      {48, {}, 64},         // exactly one full line: nothing after it
      {49, {64}, 70},       // 68 characters of Base64 plus one CR LF
      {96, {64}, 130},      // two full lines
      {97, {64, 130}, 136}, // a third line
  };
  for (const auto& c : cases) {
    const Value params = dictionaryOfJsonLength(c.jsonLength);
    // Guards the helper's arithmetic: {"z":""} takes 8 bytes, so the filler is the wanted length
    // less 8, and lengths under 8 are not possible.
    ASSERT_EQ(platform::writeJson(params)->size(), c.jsonLength);
    const std::vector<int> numbers =
        numbersOf(inflatedText(DecodeGzipBase64::codingJSON(params, kTable).value_or("")));
    ASSERT_EQ(numbers.size(), c.characters) << c.jsonLength;
    std::vector<std::size_t> breaks;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      // CR and LF are framed like other characters and use up key positions, so the index runs on
      // across a break: the CR at place 64 takes key code 0 again. Base64 has no character with
      // code 13, so a match can only be a break.
      if (numbers[i] == '\r' + kTable[i % 64]) {
        EXPECT_EQ(numbers.at(i + 1), '\n' + kTable[(i + 1) % 64]) << c.jsonLength << " at " << i;
        breaks.push_back(i);
      }
    }
    EXPECT_EQ(breaks, c.breaks) << c.jsonLength;
  }
}

TEST(DecodeGzipBase64Test, RepliesDecodeOnlyWithoutLineBreaks) {
  // 48 bytes fill one line without a break, so this request also passes as a reply. The 200-byte
  // one contains breaks, and the reply decoder refuses it.
  const Value shortParams = dictionaryOfJsonLength(48);
  const Value longParams = dictionaryOfJsonLength(200);
  const Bytes longRequest = DecodeGzipBase64::codingJSON(longParams, kTable).value_or("");

  EXPECT_EQ(DecodeGzipBase64::decodingJSON(longRequest, kTable), std::nullopt);
  EXPECT_EQ(DecodeGzipBase64::decodeRequest(longRequest, kTable), longParams);
  EXPECT_EQ(DecodeGzipBase64::decodingJSON(DecodeGzipBase64::codingJSON(shortParams, kTable).value_or(""), kTable),
            shortParams);

  const Bytes reply = DecodeGzipBase64::encodeReply(longParams, kTable).value_or("");
  // (200 + 2) / 3 * 4 is 268 in integer arithmetic, the padded Base64 length; a single line break
  // would add two numbers.
  EXPECT_EQ(numbersOf(inflatedText(reply)).size(), (200u + 2) / 3 * 4) << "no CR LF in a reply";
  EXPECT_EQ(DecodeGzipBase64::decodingJSON(reply, kTable), longParams);
}

TEST(DecodeGzipBase64Test, NestedChineseAndEmojiContentRoundTripsInBothDirections) {
  const Value value = richValue();
  const auto request = DecodeGzipBase64::decodeRequest(DecodeGzipBase64::codingJSON(value, kTable).value_or(""), kTable);
  ASSERT_TRUE(request);
  // Compared as text, because the text also shows the order of the keys.
  EXPECT_EQ(request->dump(), value.dump()) << "key order is kept";
  const auto reply = DecodeGzipBase64::decodingJSON(DecodeGzipBase64::encodeReply(value, kTable).value_or(""), kTable);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->dump(), value.dump());

  const Value array = Value::array({"a", 1, Value::object()});
  EXPECT_EQ(DecodeGzipBase64::decodingJSON(DecodeGzipBase64::encodeReply(array, kTable).value_or(""), kTable), array);
}

TEST(DecodeGzipBase64Test, MalformedRepliesGiveNothing) {
  // The damaged bodies are derived from this one, which the last check decodes, so a rejection
  // comes from the damage and not from the base.
  const Bytes valid = DecodeGzipBase64::encodeReply({{"z", 1}}, kTable).value_or("");
  const std::string frame = inflatedText(valid);
  const struct {
    const char* name;
    Bytes body;
  } cases[] = {
      {"empty body", ""},
      {"a single byte", "\x1f"},
      {"the frame not compressed", frame},
      {"truncated gzip", valid.substr(0, valid.size() - 4)},
      {"raw deflate without a header", gzipped(frame).substr(10)},
      {"\"xy\"", gzipped("xy")},
      {"one character", gzipped("x")},
      {"one Chinese character", gzipped("中")},
      {"parts outside the Base64 alphabet", gzipped("x1_2_3_4y")},
      {"a code unit beyond ASCII", gzipped("x" + std::to_string(0x4E2D + kTable[0]) + "y")},
      {"text that is not UTF-8", gzipped(frame.substr(0, frame.size() - 1) + "\xff" + "y")},
      {"Base64 length not a multiple of 4", gzipped(BodyFrame::frame("e30", kTable))},
      {"padding before the end", gzipped(BodyFrame::frame("e3==e30=", kTable))},
      {"a space in the Base64 text", gzipped(BodyFrame::frame("e30= ", kTable))},
      {"an empty part", gzipped(frame.substr(0, frame.size() - 1) + "_y")},
  };
  // The cases fail at different stages: decompression, UTF-8, the frame, the Base64 text. Cutting
  // 4 bytes removes the length field at the end of the gzip trailer, and substr(10) removes the
  // fixed gzip header. The code unit case adds the key code first, so that 0x4E2D comes back out
  // and is refused.
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeGzipBase64::decodingJSON(c.body, kTable), std::nullopt) << c.name;
  }
  EXPECT_EQ(DecodeGzipBase64::decodingJSON(valid, kTable), Value({{"z", 1}})) << "the valid body itself";
}

// Each part is read as a signed integer (white space and a sign first, anything after the
// digits ignored) and reduced modulo 65536; the frame's first and last characters are unread.
// The frame spans several of the 64-byte blocks its separators are found in.
TEST(DecodeGzipBase64Test, PartsAreReadAsSignedIntegersModulo65536) {
  const Value value = {{"k", "值得一看的长文本"}};
  const std::vector<int> numbers = numbersOf(inflatedText(DecodeGzipBase64::encodeReply(value, kTable).value_or("")));
  // Writes the numbers again with other frame characters and another spelling, so a case differs
  // from a valid reply in one respect.
  const auto rebuilt = [&](const std::string& first, auto part, const std::string& last) {
    std::string text = first;
    for (std::size_t i = 0; i < numbers.size(); ++i) text += (i ? "_" : "") + part(numbers[i]);
    return gzipped(text + last);
  };
  const auto plain = [](int n) { return std::to_string(n); };
  const struct {
    const char* name;
    Bytes body;
    bool decodes;
  } cases[] = {
      {"leading white space", rebuilt("x", [](int n) { return " \t" + std::to_string(n); }, "y"), true},
      {"a space before two digits", rebuilt("x", [](int n) { return " " + std::to_string(n); }, "y"), true},
      {"leading zeros", rebuilt("x", [](int n) { return "00" + std::to_string(n); }, "y"), true},
      {"a plus sign", rebuilt("x", [](int n) { return "+" + std::to_string(n); }, "y"), true},
      {"trailing text", rebuilt("x", [](int n) { return std::to_string(n) + "abc"; }, "y"), true},
      {"negative equivalents", rebuilt("x", [](int n) { return std::to_string(n - 65536); }, "y"), true},
      {"larger equivalents", rebuilt("x", [](int n) { return std::to_string(n + 3 * 65536); }, "y"), true},
      {"other frame characters", rebuilt("中", plain, "!"), true},
      {"a frame opening beyond the BMP leaves half of it in part 0", rebuilt("😀", plain, "y"), false},
      {"a frame closing beyond the BMP", rebuilt("x", plain, "😀"), true},
      {"frame characters not dropped", rebuilt("", plain, ""), false},
  };
  // A part of 200 could also be written as 200 - 65536 = -65336 or 200 + 196608 = 196808. Dropping
  // a frame character means dropping one UTF-16 unit: half of an opening emoji stays before the
  // digits of part 0 and spoils it, half of a closing one trails the last part and is ignored.
  // Without frame characters a digit is lost at both ends.
  for (const auto& c : cases) {
    const auto decoded = DecodeGzipBase64::decodingJSON(c.body, kTable);
    EXPECT_EQ(decoded, c.decodes ? std::optional<Value>(value) : std::nullopt) << c.name;
  }
}

TEST(DecodeGzipBase64Test, RequestsAreReadWithTheirLineBreaksFromGzipOrZlib) {
  const Value value = dictionaryOfJsonLength(300);
  // 300 bytes of JSON make 400 Base64 characters, so this frame does contain line breaks. A reply,
  // which has none, is read just as well two lines further down.
  const std::string frame = inflatedText(DecodeGzipBase64::codingJSON(value, kTable).value_or(""));
  EXPECT_EQ(DecodeGzipBase64::decodeRequest(gzipped(frame), kTable), value);
  EXPECT_EQ(DecodeGzipBase64::decodeRequest(DecodeGzipBase64::encodeReply(value, kTable).value_or(""), kTable), value);
  EXPECT_EQ(DecodeGzipBase64::decodeRequest("\x1f", kTable), std::nullopt);
}

TEST(DecodeGzipBase64Test, JsonFailuresAreLoggedAndGiveNothing) {
  const std::string line = "JSON序列化失败----";
  const struct {
    const char* name;
    // A function and not a finished result, so that the call happens after the case's LogCapture
    // exists and its log line is caught.
    std::function<bool()> givesNothing;
    // True where the JSON step itself fails, in either direction. Bodies rejected earlier, at the
    // decompression or the Base64 text, give nothing without a log line.
    bool logs;
  } cases[] = {
      {"unwritable request", [] { return !DecodeGzipBase64::codingJSON({{"z", "\xff\xfe"}}, kTable); }, true},
      {"unwritable reply", [] { return !DecodeGzipBase64::encodeReply({{"z", "\xc3"}}, kTable); }, true},
      {"reply that is not JSON",
       [] { return !DecodeGzipBase64::decodingJSON(gzipped(BodyFrame::frame(platform::Base64::encode("not json", platform::Base64::Lines::unbroken), kTable)), kTable); },
       true},
      {"reply with a bare text at the top",
       [] { return !DecodeGzipBase64::decodingJSON(gzipped(BodyFrame::frame(platform::Base64::encode("\"text\"", platform::Base64::Lines::unbroken), kTable)), kTable); },
       true},
      {"reply decoding to bytes that are not UTF-8",
       [] { return !DecodeGzipBase64::decodingJSON(gzipped(BodyFrame::frame(platform::Base64::encode("[\"\xff\"]", platform::Base64::Lines::unbroken), kTable)), kTable); },
       true},
      {"gzip of a text that is not JSON", [] { return !DecodeGzipBase64::hbx_decodingJSON(gzipped("oops")); }, true},
      {"reply that is not Base64", [] { return !DecodeGzipBase64::decodingJSON(gzipped("x1_2y"), kTable); }, false},
      {"body that is not compressed", [] { return !DecodeGzipBase64::hbx_decodingJSON("{}"); }, false},
  };
  for (const auto& c : cases) {
    platform::LogCapture log;
    EXPECT_TRUE(c.givesNothing()) << c.name;
    const auto lines = log.lines();
    if (c.logs) {
      ASSERT_EQ(lines.size(), 1u) << c.name;
      EXPECT_TRUE(lines[0].starts_with(line)) << lines[0];
      EXPECT_GT(lines[0].size(), line.size()) << "the error's description follows";
    } else {
      EXPECT_TRUE(lines.empty()) << c.name;
    }
  }
}

TEST(DecodeGzipBase64Test, HbxDecodingReadsPlainCompressedJson) {
  // This decoder takes compressed JSON directly, with no Base64, no frame and no key table.
  EXPECT_EQ(DecodeGzipBase64::hbx_decodingJSON(gzipped(R"({"a":[1,"二"]})")), Value::parse(R"({"a":[1,"二"]})"));
}

TEST(DecodeGzipBase64Test, SplitsTextsIntoCharacters) {
  const struct {
    std::string text;
    std::vector<std::string> characters;
  } cases[] = {
      {"", {}},
      {"e30=\r\n", {"e", "3", "0", "=", "\r", "\n"}},
      {"中文😀", {"中", "文", "😀"}},
      {"a\xff" "b\xe4", {"a", "\xff", "b", "\xe4"}},
  };
  // A CR LF pair stays two characters, and a byte that is not valid UTF-8 becomes a character of
  // its own, so joining the result gives the input back. 0xe4 opens a three-byte sequence that the
  // end of the text cuts off.
  for (const auto& c : cases) EXPECT_EQ(DecodeGzipBase64::getArrayFromStr(c.text), c.characters) << c.text;
}

TEST(DecodeGzipBase64Test, TheClassOperationsUseTheKeyTableOfTheSettings) {
  testing::TestEnvironment env;
  const SettingsValues* settings = SDKSettings::shared().values();
  ASSERT_NE(settings, nullptr);
  const KeyTable& table = settings->bodyKeyTable;
  const std::vector<std::string> keys = DecodeGzipBase64::getArray();
  ASSERT_EQ(keys.size(), 64u);
  // Table entries are numbers, and getArray gives them as one-character texts, in table order.
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], std::string(1, static_cast<char>(table[i]))) << i;

  const Value value = richValue();
  EXPECT_EQ(DecodeGzipBase64::codingJSON(value), DecodeGzipBase64::codingJSON(value, table));
  EXPECT_EQ(DecodeGzipBase64::decodingJSON(DecodeGzipBase64::encodeReply(value, table).value_or("")), value);
  // doConfuseWithParams stops one step earlier than codingJSON: it returns the frame before it is
  // compressed.
  EXPECT_EQ(DecodeGzipBase64::doConfuseWithParams(value), inflatedText(DecodeGzipBase64::codingJSON(value).value_or("")));
}

TEST(DecodeGzipBase64Test, WithoutSettingsNothingIsEncodedOrDecoded) {
  testing::TestEnvironment env;
  // Removed before the first call in this test that needs the settings.
  std::filesystem::remove(env.bundleDir() / "VQSDK.bundle");
  // The reply is encoded with an explicit table, which needs no settings, so decoding it below
  // fails for want of the settings' table.
  const Bytes reply = DecodeGzipBase64::encodeReply({{"z", 1}}, kTable).value_or("");
  EXPECT_TRUE(DecodeGzipBase64::getArray().empty());
  EXPECT_EQ(DecodeGzipBase64::codingJSON({{"z", 1}}), std::nullopt);
  EXPECT_EQ(DecodeGzipBase64::doConfuseWithParams({{"z", 1}}), std::nullopt);
  EXPECT_EQ(DecodeGzipBase64::decodingJSON(reply), std::nullopt);
  // Four operations have asked for the settings by now, and together they leave a single line.
  EXPECT_EQ(env.log().lines().size(), 1u) << "the missing settings are logged once";
}

}  // namespace
}  // namespace keltar
