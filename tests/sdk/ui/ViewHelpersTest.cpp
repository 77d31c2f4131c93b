/*
 * Covers free functions that read, move and decorate views, and a template that loads a view from
 * a layout file. The frame tests compare whole rectangles after one change. The decoration tests
 * first read the layer's state and later take a snapshot, to see that clipping and shadow really
 * reach the screen. The loading tests write small layout files into a bundle directory of their
 * own and ask for them by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "sdk/ui/ViewDecoration.h"
#include "sdk/ui/ViewFrame.h"
#include "sdk/ui/ViewFromXib.h"
#include "tests/sdk/ui/OwnSdkBundle.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::Color;
using platform::Rect;
using platform::View;

// One setter call and the complete frame it should leave, so a setter that also disturbs another
// part fails. The name only labels a failure.
struct FrameCase {
  const char* name;
  std::function<void(View&)> change;
  Rect expected;
};

TEST(ViewFrame, EverySetterChangesOnlyItsPart) {
  // The centre, right and bottom setters move the view and keep its size. From this frame, a
  // centre x of 100 gives 100 - 30/2 = 85, a right edge of 100 gives 100 - 30 = 70, and a bottom
  // of 100 gives 100 - 40 = 60.
  const Rect start{10, 20, 30, 40};
  const FrameCase cases[] = {
      {"setX", [](View& v) { setX(v, 5); }, {5, 20, 30, 40}},
      {"setLeft", [](View& v) { setLeft(v, 6); }, {6, 20, 30, 40}},
      {"setY", [](View& v) { setY(v, 7); }, {10, 7, 30, 40}},
      {"setTop", [](View& v) { setTop(v, 8); }, {10, 8, 30, 40}},
      {"setWidth", [](View& v) { setWidth(v, 50); }, {10, 20, 50, 40}},
      {"setHeight", [](View& v) { setHeight(v, 60); }, {10, 20, 30, 60}},
      {"setSize", [](View& v) { setSize(v, {1, 2}); }, {10, 20, 1, 2}},
      {"setOrigin", [](View& v) { setOrigin(v, {3, 4}); }, {3, 4, 30, 40}},
      {"setCenterX", [](View& v) { setCenterX(v, 100); }, {85, 20, 30, 40}},
      {"setCenterY", [](View& v) { setCenterY(v, 100); }, {10, 80, 30, 40}},
      {"setRight", [](View& v) { setRight(v, 100); }, {70, 20, 30, 40}},
      {"setBottom", [](View& v) { setBottom(v, 100); }, {10, 60, 30, 40}},
  };
  for (const auto& c : cases) {
    // A new view for every case, so no change carries over into the next.
    View view(start);
    c.change(view);
    EXPECT_EQ(view.frame(), c.expected) << c.name;
  }
}

TEST(ViewFrame, GettersReadTheFrameAndCenter) {
  // The derived values follow from this frame: centre (10 + 15, 20 + 20), right edge 10 + 30,
  // bottom edge 20 + 40.
  View view({10, 20, 30, 40});
  EXPECT_EQ(x(view), 10);
  EXPECT_EQ(left(view), 10);
  EXPECT_EQ(y(view), 20);
  EXPECT_EQ(top(view), 20);
  EXPECT_EQ(width(view), 30);
  EXPECT_EQ(height(view), 40);
  EXPECT_EQ(size(view), (platform::Size{30, 40}));
  EXPECT_EQ(origin(view), (platform::Point{10, 20}));
  EXPECT_EQ(centerX(view), 25);
  EXPECT_EQ(centerY(view), 40);
  EXPECT_EQ(right(view), 40);
  EXPECT_EQ(bottom(view), 60);
}

// The overloads differ in what their colours mean. A lone colour is the background. With a border
// width, the colour before it is the border and the one after it the background. With two colours
// side by side, the background comes first and the shadow second. Swapping them still compiles.
TEST(ViewDecoration, RadiusFormsSetCornersClippingBorderAndBackground) {
  const Color red = Color::rgb(1, 0, 0);
  const Color blue = Color::rgb(0, 0, 1);
  View plain;
  viewRadiusPT(plain, 6, red);
  EXPECT_EQ(plain.layer()->state().cornerRadius, 6);
  EXPECT_TRUE(plain.clipsToBounds());
  EXPECT_EQ(plain.backgroundColor(), red);

  View bordered;
  viewRadiusPT(bordered, 4, blue, 2, red);
  EXPECT_EQ(bordered.layer()->state().cornerRadius, 4);
  EXPECT_TRUE(bordered.clipsToBounds());
  EXPECT_EQ(bordered.layer()->state().borderColor, blue);
  EXPECT_EQ(bordered.layer()->state().borderWidth, 2);
  EXPECT_EQ(bordered.backgroundColor(), red);

  View shadowed;
  viewRadiusPT(shadowed, 8, red, blue);
  const auto& s = shadowed.layer()->state();
  EXPECT_EQ(s.cornerRadius, 8);
  EXPECT_FALSE(shadowed.clipsToBounds());  // clipping would hide the shadow
  EXPECT_EQ(shadowed.backgroundColor(), red);
  EXPECT_EQ(s.shadowColor, blue);
  EXPECT_EQ(s.shadowOffset, (platform::Size{0, 0}));
  EXPECT_EQ(s.shadowOpacity, 1.0);
  EXPECT_EQ(s.shadowRadius, 3);
}

TEST(ViewDecoration, ShadowsAreLightGreyAndUnclipped) {
  const Color grey = Color::white(230 / 255.0);
  View custom;
  // Clipping is switched on beforehand, so the later false proves that the function turns it off
  // and does not merely find it off.
  custom.setClipsToBounds(true);
  viewShadowWithCornerRadius(custom, 12, 7, {1, 2});
  const auto& c = custom.layer()->state();
  EXPECT_FALSE(custom.clipsToBounds());
  EXPECT_EQ(c.cornerRadius, 12);
  EXPECT_EQ(c.shadowRadius, 7);
  EXPECT_EQ(c.shadowOffset, (platform::Size{1, 2}));
  EXPECT_EQ(c.shadowOpacity, 0.9);
  EXPECT_EQ(c.shadowColor, grey);

  View fromRadius;
  // Only the corner radius is passed here. The blur of 3 and the zero offset are the function's
  // own defaults.
  viewShadowWithRadius(fromRadius, 5);
  EXPECT_EQ(fromRadius.layer()->state().cornerRadius, 5);
  EXPECT_EQ(fromRadius.layer()->state().shadowRadius, 3);
  EXPECT_EQ(fromRadius.layer()->state().shadowOffset, (platform::Size{0, 0}));

  View standard;
  // Without arguments, the corner radius is 3 as well.
  viewShadow(standard);
  EXPECT_EQ(standard.layer()->state().cornerRadius, 3);
  EXPECT_EQ(standard.layer()->state().shadowColor, grey);
}

TEST(ViewDecoration, RotationTurnsOnceASecondUntilEnded) {
  testing::TestEnvironment env;
  View view({0, 0, 20, 20});
  startRotate(view);
  // Starting and ending share this key. The result is a plain pointer to the layer's animation, so
  // everything is read from it before endRotate removes the animation.
  const auto* spin = view.layer()->animationForKey(kRotationAnimationKey);
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->keyPath, "transform.rotation.z");
  ASSERT_TRUE(spin->to);
  EXPECT_DOUBLE_EQ(std::get<double>(*spin->to), 2 * std::numbers::pi);
  EXPECT_EQ(spin->duration, 1);
  EXPECT_TRUE(std::isinf(spin->endTime()));
  // A quarter turn a quarter second into its eleventh turn.
  const double angle = view.layer()->presentation(spin->beginTime + 10.25).transform.rotationAngle();
  EXPECT_NEAR(angle, std::numbers::pi / 2, 1e-6);
  endRotate(view);
  EXPECT_TRUE(view.layer()->animationKeys().empty());
}

TEST(ViewDecoration, DrawsClearCornersAndAShadowAroundTheView) {
  testing::TestEnvironment env;
  auto window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
  // On black, both a cut corner and a light grey shadow can be told from their surroundings.
  window->setBackgroundColor(Color::black());
  window->makeKeyAndVisible();
  auto rounded = std::make_shared<View>(Rect{40, 40, 100, 60});
  viewRadiusPT(*rounded, 20, Color::rgb(1, 0, 0));
  auto shadowed = std::make_shared<View>(Rect{40, 200, 100, 60});
  shadowed->setBackgroundColor(Color::white(1));
  viewShadow(*shadowed);
  window->addSubview(rounded);
  window->addSubview(shadowed);
  const auto image = platform::snapshotScreen();
  ASSERT_NE(image, nullptr);
  const double s = image->scale();
  // Takes points and converts them to snapshot pixels, so the coordinates below can be compared
  // with the frames above.
  auto at = [&](double x, double y) { return image->pixel(int(x * s), int(y * s)); };
  // The corner's arc is centred at (60, 60) with radius 20. The sampled point is about 27 away
  // from that centre, so it lies outside the arc although it is inside the frame.
  EXPECT_EQ(at(41, 41), Color::black());  // cut off by the rounded corner
  EXPECT_EQ(at(90, 70), Color::rgb(1, 0, 0));
  EXPECT_GT(at(90, 261).red, 0.2);  // the shadow just below the white view
  // The white view ends at y 260. A point 15 below that is beyond the reach of a shadow with a
  // blur radius of 3, whereas 1 point below is within it.
  EXPECT_EQ(at(90, 275), Color::black());
}

class ViewFromXibTest : public ::testing::Test {
 protected:
  testing::TestEnvironment env;
  // Initialized from env, so it must stay declared after it.
  std::filesystem::path bundle = testing::useOwnSdkBundle(env);
};

// The file holds two top-level objects, a View and then a Label. The View nested in the Label is
// not a candidate: were it taken as the last object, the cast to Label would give null.
TEST_F(ViewFromXibTest, GivesTheLastTopLevelObjectOfTheFileNamedLikeTheClass) {
  testing::writeFile(bundle / "VQHelperPanel.layout.json", R"({"objects": [
      {"class": "View", "frame": [0, 0, 10, 10]},
      {"class": "Label", "frame": [1, 2, 30, 40], "subviews": [{"class": "View", "frame": [0, 0, 5, 5]}]}]})");
  auto label = viewFromXib<platform::Label>("VQHelperPanel");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->frame(), (Rect{1, 2, 30, 40}));
  EXPECT_EQ(label->subviews().size(), 1u);
}

// Two different failures: a file whose object is a View where a Label is wanted, and a name with
// no file. In both, the message must mention the requested name.
TEST_F(ViewFromXibTest, AMissingFileOrAnotherClassGivesNothingWithTheReason) {
  testing::writeFile(bundle / "VQHelperPanel.layout.json", R"({"objects": [{"class": "View"}]})");
  std::string error;
  EXPECT_EQ(viewFromXib<platform::Label>("VQHelperPanel", &error), nullptr);
  EXPECT_NE(error.find("VQHelperPanel"), std::string::npos) << error;
  // Cleared so that the first message cannot satisfy the check on the second.
  error.clear();
  EXPECT_EQ(viewFromXib<View>("VQNoSuchPanel", &error), nullptr);
  EXPECT_NE(error.find("VQNoSuchPanel"), std::string::npos) << error;
}

}  // namespace
}  // namespace keltar
