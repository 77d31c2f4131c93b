/*
 * Loads the demo's main scene into a window and checks how it looks in two ways: by the frames of
 * its labels and buttons, once per orientation, and by the pixels of a snapshot. Both tests keep
 * the same order: the view controller class is registered before the scene is instantiated, and
 * the window is made visible and laid out before anything is measured. Frames are converted to
 * window coordinates first, so views at different depths of the tree can be compared with each
 * other and with the screen.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "host/ViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace demo {
namespace {

struct Orientation {
  const char* name;
  platform::Rect screen;
  platform::EdgeInsets safeArea;
};

// GoogleTest finds this by argument lookup and prints the name in failure messages instead of the
// struct's raw bytes.
void PrintTo(const Orientation& o, std::ostream* os) { *os << o.name; }

struct Shown {
  std::string what;
  platform::Rect frame;  // in the window
};

// The labels and buttons of the view's tree, where they show in the window.
void collect(const platform::View& view, std::vector<Shown>& out) {
  // Returning here also leaves out everything below a hidden view, even where a subview's own flag
  // is not set.
  if (view.isHidden()) return;
  const auto* label = dynamic_cast<const platform::Label*>(&view);
  const auto* button = dynamic_cast<const platform::Button*>(&view);
  if (label || button) {
    const std::string what = label ? label->text() : button->titleForState(platform::ControlStates::normal).value_or("");
    out.push_back({what, view.convertRect(view.bounds(), nullptr)});
    // The walk stops at a button, so a label inside it is not recorded as a second entry that
    // would overlap its own button.
    return;
  }
  for (const auto& sub : view.subviews()) collect(*sub, out);
}

class MainScreenLayout : public ::testing::TestWithParam<Orientation> {
 protected:
  keltar::testing::TestEnvironment env;
};

// Held upright or sideways, every text and button of the main screen is whole inside the safe area
// and none covers another.
TEST_P(MainScreenLayout, NothingOverlapsAndAllIsInsideTheSafeArea) {
  const Orientation& o = GetParam();
  // The size and insets are set before the scene is loaded, so that loading and layout work with
  // this orientation.
  platform::Screen::main().setBounds(o.screen);
  platform::Screen::main().setSafeAreaInsets(o.safeArea);
  ViewController::registerLayoutClass();
  std::string error;
  const auto app = std::filesystem::path(KELTAR_SOURCE_DIR) / "host/KeltarDemo.app";
  auto screen = platform::instantiateScene(app, "Main", "ViewController", &error);
  ASSERT_TRUE(screen) << error;
  auto window = std::make_shared<platform::Window>(o.screen);
  window->setRootViewController(screen);
  window->makeKeyAndVisible();
  window->layoutIfNeeded();

  std::vector<Shown> shown;
  collect(*window, shown);
  // A fixed count keeps the loops below from passing on an empty or partly filled list.
  ASSERT_EQ(shown.size(), 6u);
  const platform::Rect safe{o.safeArea.left, o.safeArea.top, o.screen.size.width - o.safeArea.left - o.safeArea.right,
                            o.screen.size.height - o.safeArea.top - o.safeArea.bottom};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const platform::Rect& f = shown[i].frame;
    EXPECT_TRUE(f.minX() >= safe.minX() && f.maxX() <= safe.maxX() && f.minY() >= safe.minY() && f.maxY() <= safe.maxY())
        << shown[i].what << " leaves the safe area";
    // Starting at i + 1 compares each pair once and no view with itself: six entries give 15
    // pairs.
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      EXPECT_FALSE(f.intersects(shown[j].frame)) << shown[i].what << " overlaps " << shown[j].what;
    }
  }
}

// The title reads on the night sky: no pixel of the background art's cream moon shows between
// its letters.
TEST(MainScreenArt, TheTitleLiesClearOfTheMoon) {
  keltar::testing::TestEnvironment env;
  ViewController::registerLayoutClass();
  std::string error;
  const auto app = std::filesystem::path(KELTAR_SOURCE_DIR) / "host/KeltarDemo.app";
  auto screen = platform::instantiateScene(app, "Main", "ViewController", &error);
  ASSERT_TRUE(screen) << error;
  auto window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
  window->setRootViewController(screen);
  window->makeKeyAndVisible();
  window->layoutIfNeeded();
  auto image = platform::snapshotScreen();
  ASSERT_TRUE(image);
  std::vector<std::shared_ptr<platform::Label>> labels;
  // A std::function, because the lambda has to call itself by name. Unlike collect, it also goes
  // into hidden views and into buttons.
  std::function<void(const std::shared_ptr<platform::View>&)> find = [&](const std::shared_ptr<platform::View>& v) {
    if (auto label = std::dynamic_pointer_cast<platform::Label>(v)) labels.push_back(label);
    for (const auto& sub : v->subviews()) find(sub);
  };
  find(window);
  int cream = 0;
  int moon = 0;
  const double scale = image->scale();
  for (int y = 0; y < image->pixelHeight(); ++y) {
    for (int x = 0; x < image->pixelWidth(); ++x) {
      const platform::Color p = image->pixel(x, y);
      // The upper limit on blue keeps white out: a pixel of 1, 1, 1 passes the first three tests
      // and fails p.blue < 0.8.
      if (p.red > 0.9 && p.green > 0.85 && p.blue > 0.7 && p.blue < 0.8) ++moon;
    }
  }
  // Without this check a snapshot with no moon in it would make the zero count below pass for the
  // wrong reason.
  ASSERT_GT(moon, 1000) << "the moon shows on the screen";
  for (const auto& label : labels) {
    if (label->text() != "Keltar 演示" && label->text() != "SDK 接入示例") continue;
    const platform::Rect frame = label->convertRect(label->bounds(), nullptr);
    const double width = label->sizeThatFits({frame.size.width, frame.size.height}).width;
    // Narrows the label's frame to the width its text needs, centred in the frame. A frame from 0
    // to 300 with text 100 wide gives the strip from 100 to 200.
    const platform::Rect text{frame.midX() - width / 2, frame.minY(), width, frame.size.height};
    // Frames are in points and the image in pixels, hence the scale on both bounds.
    for (int y = int(text.minY() * scale); y < int(text.maxY() * scale); ++y) {
      for (int x = int(text.minX() * scale); x < int(text.maxX() * scale); ++x) {
        const platform::Color p = image->pixel(x, y);
        if (p.red > 0.9 && p.green > 0.85 && p.blue > 0.7 && p.blue < 0.8) ++cream;
      }
    }
  }
  EXPECT_EQ(cream, 0);
}

INSTANTIATE_TEST_SUITE_P(Orientations, MainScreenLayout,
                         ::testing::Values(Orientation{"Portrait", {0, 0, 375, 667}, {}},
                                           Orientation{"Landscape", {0, 0, 667, 375}, {0, 0, 21, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace demo
