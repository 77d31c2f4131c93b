// The play-time lockout: its fixed layout and texts, and that nothing gets past it.
#include "sdk/login/VQGameOverView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::Color;
using platform::Font;
using platform::Label;
using platform::Rect;
using platform::View;

// A window that counts the touches that reach it through the responder chain.
class CountingWindow : public platform::Window {
 public:
  using Window::Window;
  // Does not pass the touch on, only counts it. A touch gets here only if no view before the
  // window in the responder chain kept it, so a count of zero means that the lockout took them
  // all.
  void touchesBegan(const platform::Touches&, const platform::Event&) override { ++touches; }
  void touchesEnded(const platform::Touches&, const platform::Event&) override { ++touches; }
  int touches = 0;
};

class VQGameOverViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_shared<CountingWindow>(platform::Screen::main().bounds());
    window->makeKeyAndVisible();
  }
  // The first subview, which the layout test shows to be the only one; at() throws if there is
  // none.
  std::shared_ptr<View> panelOf(VQGameOverView& lockout) { return lockout.subviews().at(0); }

  // Declared before the window, so the environment is built first and outlives it when the fixture
  // is destroyed.
  testing::TestEnvironment env;
  std::shared_ptr<CountingWindow> window;
};

TEST_F(VQGameOverViewTest, LaysOutTheDimmedLayerThePanelAndItsTexts) {
  // One portrait and one landscape frame: the panel keeps its 300 x 300 size in both and is
  // centred at (187.5, 333.5) and then (406, 187.5).
  for (Rect screen : {Rect{0, 0, 375, 667}, Rect{0, 0, 812, 375}}) {
    auto lockout = VQGameOverView::initWithFrame(screen);
    EXPECT_EQ(lockout->frame(), screen);
    EXPECT_EQ(lockout->backgroundColor(), Color::black().withAlpha(0.2));
    EXPECT_EQ(lockout->alpha(), 1);  // the panel is not dimmed with the layer
    ASSERT_EQ(lockout->subviews().size(), 1u);
    auto panel = panelOf(*lockout);
    EXPECT_EQ(panel->bounds().size, (platform::Size{300, 300}));
    EXPECT_EQ(panel->center(), screen.center());
    EXPECT_EQ(panel->backgroundColor(), Color::white(1));
    EXPECT_EQ(panel->layer()->state().cornerRadius, 8);
    EXPECT_TRUE(panel->clipsToBounds());
    ASSERT_EQ(panel->subviews().size(), 2u);
    auto title = std::dynamic_pointer_cast<Label>(panel->subviews()[0]);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "防沉迷提示");
    EXPECT_EQ(title->font(), Font::system(18));
    EXPECT_EQ(title->textColor(), Color::black());
    // The title's box is just as large as its text, so only its centre is fixed across the panel:
    // 150 is half of 300.
    EXPECT_EQ(title->frame().size, title->sizeThatFits({}));
    EXPECT_EQ(title->center().x, 150);
    EXPECT_EQ(title->frame().origin.y, 15);
    auto body = lockout->showL();
    ASSERT_TRUE(body);
    EXPECT_EQ(body, panel->subviews()[1]);
    // Centred both ways in the panel: 25 + 250 leaves 25 on the right, and 100 + 100 leaves 100
    // below.
    EXPECT_EQ(body->frame(), (Rect{25, 100, 250, 100}));
    EXPECT_EQ(body->numberOfLines(), 0);
    EXPECT_EQ(body->textAlignment(), platform::TextAlignment::center);
    EXPECT_EQ(body->font(), Font::system(16));
    EXPECT_EQ(body->textColor(), Color::rgb(1, 0, 0));
    EXPECT_EQ(body->text(), "根据国家规定，未成年玩家每日在线时间受限。您今天的游戏时间已经到达上限。");
  }
}

TEST_F(VQGameOverViewTest, SetTextReplacesTheBody) {
  auto lockout = VQGameOverView::initWithFrame(platform::Screen::main().bounds());
  lockout->setText("您今日的游戏时间已用完，请明天再来");
  EXPECT_EQ(lockout->text(), "您今日的游戏时间已用完，请明天再来");
  EXPECT_EQ(lockout->showL()->text(), "您今日的游戏时间已用完，请明天再来");
}

TEST_F(VQGameOverViewTest, NoTouchAnywhereReachesTheGameAndNothingClosesIt) {
  auto game = std::make_shared<platform::Button>(Rect{0, 0, 375, 667});
  int gameTaps = 0;
  game->addAction([&](platform::Control&) { ++gameTaps; }, platform::ControlEvent::touchUpInside);
  window->addSubview(game);
  auto lockout = VQGameOverView::initWithFrame(platform::Screen::main().bounds());
  // Added after the game button, which puts it on top in the window.
  window->addSubview(lockout);
  // Taps a grid with steps of 37 points: x goes from 1 to 371 and y from 1 to 630, so 11 columns
  // by 18 rows make 198 taps, on the panel as well as around it.
  for (double x = 1; x < 375; x += 37) {
    for (double y = 1; y < 667; y += 37) {
      auto hit = platform::tapAt(*window, {x, y});
      ASSERT_TRUE(hit);
      EXPECT_TRUE(hit == lockout || hit->isDescendantOf(lockout.get())) << x << "," << y;
      // A control under the finger would be something to press, and the lockout must offer none.
      EXPECT_FALSE(std::dynamic_pointer_cast<platform::Control>(hit)) << x << "," << y;
    }
  }
  platform::drag(*window, {10, 10}, {300, 600});
  EXPECT_EQ(gameTaps, 0);
  // Covers the drag as well as the taps: the touches reached neither the button nor the window
  // behind it.
  EXPECT_EQ(window->touches, 0);
  EXPECT_EQ(lockout->superview(), window);
  EXPECT_EQ(lockout->frame(), platform::Screen::main().bounds());
}

}  // namespace
}  // namespace keltar
