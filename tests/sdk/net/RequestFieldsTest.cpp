/*
 * Checks four functions that store a value under a key in an ordered JSON object. They differ in
 * what an absent value becomes: an empty text, null, 0, or no entry.
 */
#include "sdk/net/RequestFields.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace keltar {
namespace {

using platform::Value;
using Setter = std::function<void(Value&, const std::optional<Value>&, std::string_view)>;

TEST(RequestFieldsTest, EachOperationStoresPresentValuesAndItsOwnAbsentValue) {
  const struct {
    const char* name;
    Setter set;
    std::optional<Value> absent;  // what an absent value becomes; nothing: the key is left out
  } cases[] = {
      {"forField", setObjectForField, Value("")},
      {"forFKField", setObjectForFKField, Value(nullptr)},
      {"forTMField", setObjectForTMField, Value(0)},
      {"forOPField", setObjectForOPField, std::nullopt},
  };
  for (const auto& c : cases) {
    Value dict = Value::object();
    c.set(dict, Value("name"), "z");
    c.set(dict, std::nullopt, "b");
    c.set(dict, Value(7), "c");
    c.set(dict, Value(nullptr), "d");  // a present null is stored as it is

    Value expected = Value::object();
    expected["z"] = "name";
    if (c.absent) expected["b"] = *c.absent;
    expected["c"] = 7;
    expected["d"] = nullptr;
    // Comparing dumps also checks key order and the exact type, so "", null and 0 cannot pass for
    // one another.
    EXPECT_EQ(dict.dump(), expected.dump()) << c.name;
  }
}

TEST(RequestFieldsTest, AcceptsOptionalTextsAndKeepsTheFirstPositionOfAKey) {
  Value dict;  // null becomes an object
  const std::optional<std::string> sessionName;
  setObjectForField(dict, std::optional<std::string>("abc"), "z");
  setObjectForField(dict, sessionName, "f");
  // Storing an existing key replaces its value in place, so z stays ahead of f. The absent value
  // on the next line leaves "new" there and does not erase it.
  setObjectForField(dict, std::optional<std::string>("new"), "z");
  setObjectForOPField(dict, std::nullopt, "z");
  EXPECT_EQ(dict.dump(), R"({"z":"new","f":""})");
}

TEST(RequestFieldsTest, LeavesValuesThatAreNotDictionariesUnchanged) {
  // A null is turned into an object, but an array is left as it is, whether the value is present
  // or absent.
  Value list = Value::array({1, 2});
  setObjectForField(list, Value("x"), "k");
  setObjectForTMField(list, std::nullopt, "k");
  EXPECT_EQ(list.dump(), "[1,2]");
}

}  // namespace
}  // namespace keltar
