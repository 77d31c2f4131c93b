/*
 * Checks the text form of a value for logs against exact strings. Entries stand one to a line
 * after a tab, separated by commas, and objects keep the order in which their entries were given.
 */
#include "sdk/ui/LogDescription.h"

#include <gtest/gtest.h>

namespace keltar {
namespace {

using platform::Value;

TEST(DescriptionWithLocale, WritesEntriesOneALineWithoutTheLastComma) {
  // Nested lines get no deeper indent: the entries of an inner list start with one tab, like the
  // outer ones. The comma inside "x,y" must survive when the trailing separator is dropped.
  const struct {
    Value value;
    const char* expected;
  } cases[] = {
      {Value::object(), "{\n}"},
      {Value::array(), "[\n]"},
      {Value{{"msg", "支付成功"}, {"code", "1"}}, "{\n\tmsg : 支付成功,\n\tcode : 1\n}"},
      {Value{{"z", 1}, {"price", 6.5}, {"ok", true}, {"none", nullptr}},
       "{\n\tz : 1,\n\tprice : 6.5,\n\tok : 1,\n\tnone : <null>\n}"},
      {Value::array({"一", 2}), "[\n\t一,\n\t2\n]"},
      // Nested collections keep their own layout; only the outermost last comma goes.
      {Value{{"list", Value::array({"a", "b"})}, {"text", "x,y"}}, "{\n\tlist : [\n\ta,\n\tb\n],\n\ttext : x,y\n}"},
      {Value::array({Value{{"k", "v"}}}), "[\n\t{\n\tk : v\n}\n]"},
      {Value::array({Value::binary({0x01, 0xab})}), "[\n\t{length = 2, bytes = 0x01ab}\n]"},
  };
  for (const auto& c : cases) EXPECT_EQ(descriptionWithLocale(c.value), c.expected) << c.value.dump();
}

}  // namespace
}  // namespace keltar
