/*
 * Checks that property lists survive writing and reading in both formats, that values the format
 * cannot hold are refused with an error text, and that files are replaced atomically. sample()
 * supplies one dictionary with many kinds of value, and the round trip compares the result with a
 * fresh copy of it. The file test lists the whole directory after writing, so a leftover temporary
 * file would show up as an extra name.
 */
#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/foundation/FileManager.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

// Some values sit at the edges: -9007199254740993 is one past 2^53 in size and would change if it
// went through a double, and 6.0 could come back as the integer 6.
Value sample() {
  return {
      {"text", "中文 <&> 😀"},
      {"empty", ""},
      {"int", 42},
      {"negative", -9007199254740993},
      {"max", std::numeric_limits<std::int64_t>::max()},
      {"real", 0.1},
      {"whole", 6.0},
      {"yes", true},
      {"no", false},
      {"bytes", Value::binary({0, 1, 2, 0xff})},
      {"nested",
       Value::array({Value::array({1, "a"}), Value::array(), Value::object({{"k", Value::binary({})}})})},
      {"dict", Value::object()},
  };
}

TEST(PropertyListTest, RoundTripsXmlAndBinary) {
  for (PlistFormat format : {PlistFormat::xml, PlistFormat::binary}) {
    std::string error;
    auto bytes = writePropertyList(sample(), format, &error);
    ASSERT_TRUE(bytes) << error;
    auto back = readPropertyList(*bytes, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, sample());
    // The comparison above treats 6 and 6.0 as equal, so the number kind is checked on its own.
    EXPECT_TRUE((*back)["whole"].is_number_float());
  }
}

TEST(PropertyListTest, RefusesWhatAPropertyListCannotHold) {
  const Value refused[] = {
      Value(nullptr),
      Value::object({{"a", Value::array({1, nullptr})}}),
      Value::object({{"a", std::numeric_limits<std::uint64_t>::max()}}),
      Value::object({{"a", "\xff"}}),
  };
  for (const auto& v : refused) {
    std::string error;
    EXPECT_FALSE(writePropertyList(v, PlistFormat::binary, &error)) << v.dump();
    EXPECT_FALSE(error.empty());
  }
}

TEST(PropertyListTest, ReadsDatesAsSecondsSince1970AndRefusesGarbage) {
  const Bytes xml =
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>d</key>"
      "<date>2001-01-01T00:01:40Z</date></dict></plist>";
  auto v = readPropertyList(xml);
  ASSERT_TRUE(v);
  // 978307200 is the start of 2001 in seconds since 1970, and 00:01:40 adds 100.
  EXPECT_DOUBLE_EQ(doubleValue((*v)["d"]), 978307200.0 + 100);

  for (const Bytes& bad : {Bytes(), Bytes("garbage"), Bytes("bplist00\x01\x02", 10)}) {
    std::string error;
    EXPECT_FALSE(readPropertyList(bad, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(PropertyListTest, AtomicWriteReplacesWithModeAndLeavesNoTemporaryFile) {
  keltar::testing::TestEnvironment env;
  std::string path = (env.dataDir() / "file.bin").string();
  ASSERT_TRUE(writeFileAtomically(path, "old"));
  ASSERT_TRUE(writeFileAtomically(path, "new", 0600));
  EXPECT_EQ(readFile(path), "new");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(subpathsAtPath(env.dataDir().string()), std::vector<std::string>{"file.bin"});

  // A target that cannot be replaced (a directory) fails and leaves nothing behind.
  std::filesystem::create_directory(env.dataDir() / "dir");
  EXPECT_FALSE(writeFileAtomically((env.dataDir() / "dir").string(), "x"));
  EXPECT_EQ(subpathsAtPath(env.dataDir().string()), (std::vector<std::string>{"dir", "file.bin"}));
  // A missing parent folder makes the write fail; it is not created on the way.
  EXPECT_FALSE(writeFileAtomically((env.dataDir() / "missing" / "f").string(), "x"));
}

}  // namespace
}  // namespace platform
