#include "platform/foundation/JsonFastReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace platform {
namespace {

// The full reader, as parseJson falls back to it.
std::optional<Value> fullRead(const std::string& text) {
  try {
    return Value::parse(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Equal values of the same number kinds all the way down (5 unsigned equals 5 signed otherwise).
bool sameTree(const Value& a, const Value& b) {
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_object()) {
    auto i = a.begin();
    auto j = b.begin();
    for (; i != a.end(); ++i, ++j) {
      if (i.key() != j.key() || !sameTree(*i, *j)) return false;
    }
    return true;
  }
  if (a.is_array()) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!sameTree(a[i], b[i])) return false;
    }
    return true;
  }
  return a == b;
}

TEST(JsonFastReaderTest, ReadsWhatTheFullReaderReadsExactly) {
  const std::string texts[] = {
      R"({"z":1,"b":"获取成功","c":{"page":1,"list":[{"id":1000,"received":true},{"id":-7,"x":null}]}})",
      R"([0,-0,5,-5,123456789012345678,-123456789012345678,1.5,-2.25e3,1E-2,0.1,6.5])",
      R"( { "a" : [ ] , "b" : { } , "c" : "" } )",
      "{\"esc\":\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u4e2d\\u0000\\ud83d\\ude00\"}",
      "{\"raw\":\"中文 \xF0\x9F\x98\x80 \x7F\"}",
      R"({"k":1,"j":2,"k":3})",  // a repeated key keeps its first place and its last value
      R"([[[["deep"]]]])",
      "[true,false,null]\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const auto quick = readJsonFast(text, 512);
    const auto full = fullRead(text);
    ASSERT_TRUE(quick);
    ASSERT_TRUE(full);
    EXPECT_TRUE(sameTree(*quick, *full)) << quick->dump() << " vs " << full->dump();
  }
}

// Malformed texts, and the well-formed ones the quick path leaves to the full reader: a byte
// order mark, integers beyond 18 digits, numbers out of range, nesting beyond the limit.
TEST(JsonFastReaderTest, LeavesEverythingElseToTheFullReader) {
  const std::string texts[] = {
      "", "42", "\"text\"", "{\"a\":", "[1,2", "[1] x", "[01]", "[1.]", "[.5]", "[1e]", "[-]", "[+1]",
      "{\"a\":\"\xff\"}", "{\"a\":\"\xe4\xb8\"}", "{\"a\":\"\\ud800\"}", "{\"a\":\"\\udc00\"}",
      "{\"a\":\"\\x\"}", "{\"a\":\"tab\there\"}", "{a:1}", "{\"a\" 1}", "[1,]", "{\"a\":1,}", "[tru]",
      "\xEF\xBB\xBF[1]", "[12345678901234567890]", "[1e400]", "[1e-400]", "[[[1]]]",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(readJsonFast(text, 2));
  }
  // What the full reader makes of the well-formed ones, through parseJson.
  EXPECT_EQ(parseJson("\xEF\xBB\xBF[1]"), Value::array({1}));
  EXPECT_TRUE((*parseJson("[12345678901234567890]"))[0].is_number_unsigned());
  EXPECT_EQ((*parseJson("[1e-400]"))[0], 0.0);
  EXPECT_FALSE(parseJson("[1e400]"));
}

}  // namespace
}  // namespace platform
