/*
 * Checks folder listing, existence and reading of files, and bundle lookups against real files in
 * a fresh TestEnvironment per test. Paths that are absent or of the wrong kind are expected to
 * give nullopt or false, so a caller can tell them from empty results. The bundle test first
 * describes the bundle through Options, then builds the environment from them and looks the
 * entries up through Bundle.
 */
#include "platform/foundation/FileManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(FileManagerTest, SubpathsListFoldersBeforeTheirContentsSortedByName) {
  keltar::testing::TestEnvironment env;
  fs::path root = env.dataDir() / "tree";
  fs::create_directories(root / "b" / "inner");
  fs::create_directories(root / "a");
  for (const char* file : {"c.txt", "b/z", "b/inner/x", "a/y"}) std::ofstream(root / file) << "x";
  // The link points back at the folder it sits in. It must be listed as a plain name and not
  // entered, or the listing would go round in circles.
  fs::create_directory_symlink(root, root / "loop");

  EXPECT_EQ(subpathsAtPath(root.string()),
            (std::vector<std::string>{"a", "a/y", "b", "b/inner", "b/inner/x", "b/z", "c.txt", "loop"}));
  EXPECT_EQ(subpathsAtPath((root / "a").string()), std::vector<std::string>{"y"});
  EXPECT_EQ(subpathsAtPath((root / "c.txt").string()), std::nullopt);
  EXPECT_EQ(subpathsAtPath((root / "missing").string()), std::nullopt);
  fs::create_directory(root / "empty");
  // An empty folder gives an empty list, unlike a file or a missing path, which give nullopt.
  EXPECT_EQ(subpathsAtPath((root / "empty").string()), std::vector<std::string>{});
}

TEST(FileManagerTest, ExistenceAndReading) {
  keltar::testing::TestEnvironment env;
  std::string file = (env.dataDir() / "f").string();
  std::ofstream(file, std::ios::binary) << std::string("a\0b", 3);
  // Starts as true so that the first call has to write false itself.
  bool isDirectory = true;
  EXPECT_TRUE(fileExistsAtPath(file, &isDirectory));
  EXPECT_FALSE(isDirectory);
  EXPECT_TRUE(fileExistsAtPath(env.dataDir().string(), &isDirectory));
  EXPECT_TRUE(isDirectory);
  EXPECT_FALSE(fileExistsAtPath(file + "x", &isDirectory));
  EXPECT_EQ(readFile(file), std::string("a\0b", 3));
  EXPECT_EQ(readFile(file + "x"), std::nullopt);
  EXPECT_EQ(readFile(env.dataDir().string()), std::nullopt);
}

TEST(FileManagerTest, MainBundleResourcesAndInfoDictionary) {
  keltar::testing::TestEnvironment::Options options;
  options.info = {{"CFBundleShortVersionString", "2.3.4"}, {"channel", "77"}};
  options.vqPlist = Value{{"KELTAR_APPID", "1"}};
  keltar::testing::TestEnvironment env(options);
  auto bundle = Bundle::main();
  EXPECT_EQ(bundle->bundlePath(), env.bundleDir());
  // An empty type leaves the name as it is; otherwise a dot and the type are appended, so VQSDK
  // and bundle find VQSDK.bundle.
  EXPECT_EQ(bundle->pathForResource("VQ.plist", ""), env.bundleDir() / "VQ.plist");
  EXPECT_EQ(bundle->pathForResource("VQSDK", "bundle"), env.bundleDir() / "VQSDK.bundle");
  EXPECT_EQ(bundle->pathForResource("VQ", "missing"), std::nullopt);
  EXPECT_EQ(bundle->infoDictionary(), options.info);
  EXPECT_TRUE(Bundle::bundleWithPath(env.bundleDir() / "VQSDK.bundle"));
  // VQ.plist exists, as the lookup above shows, but is not a folder and so makes no bundle.
  EXPECT_FALSE(Bundle::bundleWithPath(env.bundleDir() / "VQ.plist"));

  // A binary Info.plist reads the same; a missing one reads as an empty dictionary.
  auto binary = writePropertyList(Value{{"channel", "9"}}, PlistFormat::binary);
  ASSERT_TRUE(binary && writeFileAtomically((env.dataDir() / "Info.plist").string(), *binary));
  EXPECT_EQ(Bundle(env.dataDir()).infoDictionary(), (Value{{"channel", "9"}}));
  EXPECT_EQ(Bundle(env.dataDir() / "none").infoDictionary(), Value::object());
}

}  // namespace
}  // namespace platform
