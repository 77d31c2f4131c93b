/*
 * Checks the layout files in the source tree's resource bundle against the classes the program
 * registers. One test reads the files as plain JSON and looks up every class name found in them;
 * the other loads each layout and each storyboard scene for real, which also connects outlets and
 * actions. Both walk the directory, so a new file is covered without a change here. The classes
 * must be registered before either test runs.
 */
#include "sdk/facade/SdkLayoutClasses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/LayoutRegistry.h"
#include "sdk/core/StringUtilities.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

namespace fs = std::filesystem;

const fs::path kBundle = fs::path(KELTAR_SOURCE_DIR) / "sdk/resources/VQSDK.bundle";

// The length is compared first; without that the unsigned subtraction would wrap round for a text
// shorter than the ending.
bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Parsing is told not to throw. An unreadable file gives a discarded value, which is neither
// object nor array, so collectClasses finds nothing in it.
platform::Value readJson(const fs::path& file) {
  std::ifstream in(file);
  return platform::Value::parse(in, nullptr, false);
}

// Every "class" a layout file names, at any depth.
void collectClasses(const platform::Value& node, std::set<std::string>& out) {
  if (node.is_object()) {
    if (auto name = platform::textValue(platform::member(node, "class"))) out.insert(*name);
    for (const auto& [key, value] : node.items()) collectClasses(value, out);
  } else if (node.is_array()) {
    for (const auto& value : node) collectClasses(value, out);
  }
}

// Returns names without the suffix, so "A.layout.json" is listed as "A" for the suffix
// ".layout.json".
std::set<std::string> layoutFiles(const std::string& suffix) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(kBundle)) {
    const std::string file = entry.path().filename().string();
    if (endsWith(file, suffix)) names.insert(file.substr(0, file.size() - suffix.size()));
  }
  return names;
}

// The program registers its classes as the SDK's start does (SdkLayoutClassesSetUp.cpp), so a
// class a layout file names but nobody registers shows up here rather than when a player opens
// the screen.
TEST(SdkLayoutClasses, EveryClassALayoutFileNamesIsRegistered) {
  std::set<std::string> classes;
  for (const auto& entry : fs::directory_iterator(kBundle)) {
    // The short ending takes in layout files and storyboards alike.
    if (endsWith(entry.path().string(), ".json")) collectClasses(readJson(entry.path()), classes);
  }
  // Three names known to occur prove that the files were found and read; with an empty set the
  // loop below would pass without checking anything.
  EXPECT_TRUE(classes.count("VQLoginVC") && classes.count("VQGiftCell") && classes.count("WebView"));
  for (const auto& name : classes) {
    EXPECT_NE(platform::LayoutRegistry::shared().find(name), nullptr) << name << " is not registered";
  }
}

// Each file and scene loads with its outlets and actions connected.
TEST(SdkLayoutClasses, EveryLayoutFileAndSceneLoads) {
  // Scenes are looked up through getBundlePath, which depends on the main bundle the environment
  // sets up.
  testing::TestEnvironment env;
  std::set<std::string> files = layoutFiles(".layout.json");
  // A lower bound, so that an empty or wrong directory cannot pass.
  EXPECT_GE(files.size(), 12u);
  for (const auto& name : files) {
    std::string error;
    EXPECT_TRUE(platform::loadLayoutFile(kBundle / (name + ".layout.json"), nullptr, &error)) << name << ": " << error;
  }
  for (const auto& storyboard : layoutFiles(".storyboard.json")) {
    const platform::Value board = readJson(kBundle / (storyboard + ".storyboard.json"));
    const platform::Value* scenes = platform::member(board, "scenes");
    // An unreadable storyboard has no scenes and stops the test here, before the pointer is used.
    ASSERT_TRUE(scenes && scenes->is_object() && !scenes->empty()) << storyboard;
    for (const auto& [identifier, scene] : scenes->items()) {
      std::string error;
      // Loads each scene by storyboard name and identifier, as distinct from the direct file path
      // used for layouts above.
      auto controller = platform::instantiateScene(getBundlePath(), storyboard, identifier, &error);
      ASSERT_TRUE(controller) << storyboard << "/" << identifier << ": " << error;
      EXPECT_TRUE(controller->view()) << storyboard << "/" << identifier;
    }
  }
}

}  // namespace
}  // namespace keltar
