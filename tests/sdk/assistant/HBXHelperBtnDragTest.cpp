// Dragging the floating button and where a release leaves it.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/ViewAnimation.h"
#include "sdk/assistant/HBXHelperBtn.h"
#include "tests/sdk/assistant/GameScreen.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::Point;
using testing::GameScreen;
using testing::floatingButton;
using testing::kLandscape;
using testing::kPortrait;

constexpr std::int32_t L = HBXHelperBtn::kEdgeLeft;
constexpr std::int32_t T = HBXHelperBtn::kEdgeTop;
constexpr std::int32_t R = HBXHelperBtn::kEdgeRight;
constexpr std::int32_t B = HBXHelperBtn::kEdgeBottom;
constexpr std::int32_t N = HBXHelperBtn::kEdgeNone;

platform::RecordedAnimation lastMove() {
  auto records = platform::AnimationLog::shared().recordsFor(*floatingButton(), "position");
  return records.empty() ? platform::RecordedAnimation{} : records.back();
}

// The edge a release picks, on a 667 × 375 window; distances are taken in single precision.
TEST(HBXHelperBtnGeometry, CheckingDirectionFollowsTheEdgeOrder) {
  struct Case {
    Point center;
    std::int32_t edge;
  };
  const Case cases[] = {
      {{617, 200}, R},           // exactly 50 from the right snaps
      {{617 - 1e-6, 200}, R},    // 50.000001 is 50 in single precision
      {{616.99, 200}, N},
      {{50, 200}, L},            // exactly 50 from the left snaps
      {{50.01, 200}, N},
      {{300, 325}, N},           // exactly 50 from the bottom stays
      {{300, 325 + 1e-6}, N},    // 49.999999 is 50 in single precision
      {{300, 325.01}, B},
      {{300, 50}, N},            // exactly 50 from the top stays
      {{300, 49.99}, T},
      {{640, 360}, B},           // near the right: the bottom wins when nearer
      {{640, 348}, R},           // as near as the right edge: right
      {{640, 26.5}, T},          // the top wins when nearer than the right edge
      {{640, 27}, R},
      {{40, 39.9}, T},           // near the left: the top wins when center.y < center.x
      {{40, 40}, L},
      {{40, 336}, B},            // the bottom wins when nearer than the left edge
      {{40, 335}, L},
      {{667, 375}, R},           // the bottom right corner itself: not dB < dR
      {{0, 0}, L},               // the top left corner itself: not center.y < center.x
  };
  testing::TestEnvironment env;
  GameScreen game(kLandscape);
  for (const Case& c : cases) {
    floatingButton()->setCenter(c.center);
    EXPECT_EQ(floatingButton()->checkingDirection(), c.edge) << c.center.x << ", " << c.center.y;
  }
}

struct Drop {
  const char* name;
  platform::Size screen;
  double bottomInset;
  Point drop;
  Point rests;
  std::int32_t edge;  // btnAnimations after the release
  std::int32_t status;
  bool parks;  // the release opens the 0.1 s block
};

void PrintTo(const Drop& drop, std::ostream* os) { *os << drop.name; }

class HBXHelperBtnDrop : public ::testing::TestWithParam<Drop> {};

// A drag from the fresh button to the drop point, then the release.
TEST_P(HBXHelperBtnDrop, SnapsOrStays) {
  const Drop& d = GetParam();
  testing::TestEnvironment env;
  GameScreen game(d.screen, {0, 0, d.bottomInset, 0});
  testing::dragFreshButtonTo(game, d.drop);
  EXPECT_FALSE(floatingButton()->isMoving());
  EXPECT_EQ(floatingButton()->center(), d.rests);
  EXPECT_EQ(floatingButton()->btnAnimations(), d.edge);
  EXPECT_EQ(floatingButton()->status(), d.status);
  EXPECT_EQ(floatingButton()->touchCount(), 0);
  const auto move = lastMove();
  EXPECT_EQ(std::get<Point>(move.to), d.rests);
  if (d.parks) {
    EXPECT_DOUBLE_EQ(move.duration, 0.1);
  }
  platform::RunLoop::main().fastForwardBy(move.duration);
  EXPECT_EQ(floatingButton()->layer()->presentation(platform::clock().uptime()).position, d.rests);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, HBXHelperBtnDrop,
    ::testing::Values(
        Drop{"Right", kLandscape, 0, {640, 200}, {667, 200}, R, 0, true},
        Drop{"RightAt50", kLandscape, 0, {617, 200}, {667, 200}, R, 0, true},
        Drop{"RightCornerBottomNearer", kLandscape, 0, {640, 360}, {640, 375}, B, 0, true},
        Drop{"RightCornerTopNearer", kLandscape, 0, {640, 20}, {640, 0}, T, 0, true},
        Drop{"RightCornerTopInPortrait", kPortrait, 0, {350, 20}, {350, 50}, N, 1, true},
        Drop{"Left", kLandscape, 0, {30, 200}, {0, 200}, L, 0, true},
        Drop{"LeftAt50", kLandscape, 0, {50, 200}, {0, 200}, L, 0, true},
        Drop{"LeftLandscapeWithHomeIndicator", kLandscape, 21, {30, 200}, {50, 200}, L, 1, true},
        Drop{"LeftPortraitWithHomeIndicator", kPortrait, 34, {30, 300}, {0, 300}, L, 0, true},
        Drop{"LeftCornerTopNearer", kLandscape, 0, {40, 30}, {40, 0}, T, 0, true},
        Drop{"LeftCornerBottomNearer", kLandscape, 0, {30, 360}, {30, 375}, B, 0, true},
        Drop{"Bottom", kLandscape, 0, {300, 340}, {300, 375}, B, 0, true},
        Drop{"BottomAt50Stays", kLandscape, 0, {300, 325}, {300, 325}, N, 1, false},
        Drop{"Top", kLandscape, 0, {300, 40}, {300, 0}, T, 0, true},
        Drop{"TopAt50Stays", kLandscape, 0, {300, 50}, {300, 50}, N, 1, false},
        Drop{"TopInPortrait", kPortrait, 0, {200, 30}, {200, 50}, N, 1, true},
        Drop{"Middle", kLandscape, 0, {300, 200}, {300, 200}, N, 1, false}),
    [](const ::testing::TestParamInfo<Drop>& info) { return std::string(info.param.name); });

// The first move event of a touch never moves the button, and it follows the finger only once
// the finger has left the 30-point circle around its center; a release before that is a tap,
// which slides the parked button in.
TEST(HBXHelperBtnGate, SmallAndFirstMovesAreATap) {
  struct Case {
    const char* name;
    Point to;  // the finger starts 10 points left of the fresh center (667, 60)
    int steps;
    Point rests;
    std::int32_t status;
  };
  const Case cases[] = {
      {"StaysInTheCircle", {645, 78}, 6, {617, 60}, HBXHelperBtn::kActive},  // 28.4 from the center
      {"OnlyTheFirstMove", {642, 88}, 1, {617, 60}, HBXHelperBtn::kActive},  // 37.5 from the center
      {"SecondMoveLeavesTheCircle", {642, 88}, 2, {667, 88}, HBXHelperBtn::kParked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestEnvironment env;
    GameScreen game(kLandscape);
    floatingButton();
    platform::drag(*game.window, {657, 60}, c.to, c.steps);
    EXPECT_EQ(floatingButton()->center(), c.rests);
    EXPECT_EQ(floatingButton()->status(), c.status);
  }
}

// A touch that ends off the button sends no release; the next touch still starts with its first
// move ignored.
TEST(HBXHelperBtnGate, EveryTouchStartsWithTheGateClosed) {
  testing::TestEnvironment env;
  GameScreen game(kLandscape);
  floatingButton();
  platform::drag(*game.window, {657, 60}, {457, 200}, 1);  // a flick: one move, off the button
  EXPECT_EQ(floatingButton()->touchCount(), 1);
  EXPECT_EQ(floatingButton()->center(), (Point{667, 60}));
  platform::drag(*game.window, {657, 60}, {642, 88}, 1);
  EXPECT_EQ(floatingButton()->center(), (Point{617, 60}));  // a tap, not a drag
}

// Each move animates at 600 points per second over the distance rounded to single precision.
TEST(HBXHelperBtnGeometry, MovesTakeTheDistanceAt600PointsPerSecond) {
  testing::TestEnvironment env;
  GameScreen game(kLandscape);
  const Point from = floatingButton()->center();
  const Point to{from.x - 100, from.y + 100};
  platform::drag(*game.window, {from.x - 10, from.y}, to, 2);
  const auto records = platform::AnimationLog::shared().recordsFor(*floatingButton(), "position");
  ASSERT_FALSE(records.empty());
  const auto& move = records.back();  // dropped in mid-screen: the release moves nothing
  EXPECT_EQ(std::get<Point>(move.to), to);
  const float distance = static_cast<float>(std::hypot(100.0, 100.0));
  EXPECT_EQ(move.duration, static_cast<double>(distance) / 600);
}

}  // namespace
}  // namespace keltar
