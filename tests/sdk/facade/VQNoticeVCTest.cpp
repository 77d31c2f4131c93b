#include "sdk/login/VQNoticeVC.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sdk/core/StringUtilities.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

std::shared_ptr<VQNoticeVC> loadNotice() {
  std::string error;
  auto notice = std::dynamic_pointer_cast<VQNoticeVC>(
      platform::instantiateScene(getBundlePath(), "VQUserShow", "VQNoticeVC", &error));
  EXPECT_TRUE(notice) << error;
  return notice;
}

TEST(VQNoticeVC, ShowsReadOnlyTextAndLeavesClosingToItsBlock) {
  testing::TestEnvironment env;
  auto notice = loadNotice();
  ASSERT_TRUE(notice);
  auto window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
  window->setRootViewController(notice);
  window->makeKeyAndVisible();
  ASSERT_TRUE(notice->textView());
  EXPECT_FALSE(notice->textView()->isEditable());

  auto close = window->viewWithAccessibilityIdentifier("noticeClose");
  ASSERT_TRUE(close);
  platform::tap(*close);  // no block: nothing happens
  EXPECT_EQ(notice->view()->window(), window);

  std::vector<VQNoticeVC*> closed;
  notice->setNoticeHiddenBlock([&](const std::shared_ptr<VQNoticeVC>& shown) {
    closed.push_back(shown.get());
    window->setRootViewController(nullptr);  // the block may drop the last other reference
  });
  std::weak_ptr<VQNoticeVC> weak = notice;
  // Drops the test's own reference, so the controller lives on through the window until the block
  // clears the root; the weak pointer then shows that nothing still holds it after the tap.
  notice.reset();
  platform::tap(*close);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_TRUE(weak.expired());
}

// A window showing the notice with `text`, laid out.
struct NoticeOnScreen {
  std::shared_ptr<VQNoticeVC> notice = loadNotice();
  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
  explicit NoticeOnScreen(const std::string& text) {
    window->setRootViewController(notice);
    window->makeKeyAndVisible();
    notice->textView()->setText(text);
    platform::Application::shared().layoutNow();
  }
  platform::Rect panel() const { return notice->textView()->superview()->frame(); }
  platform::Rect close() const { return window->viewWithAccessibilityIdentifier("noticeClose")->frame(); }
};

std::string lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "第" + std::to_string(i) + "条：本服为本地模拟环境，所有数据仅供测试。\n";
  return text;
}

TEST(VQNoticeVC, ALongTextGrowsThePanelToTheScreensLimitThenScrollsWithAnIndicator) {
  testing::TestEnvironment env;
  const double screen = platform::Screen::main().bounds().size.height;
  {
    NoticeOnScreen shortNotice("欢迎来到 Keltar 演示服！");
    ASSERT_TRUE(shortNotice.notice->scrollIndicator());
    EXPECT_EQ(shortNotice.panel().size.height, 360);
    EXPECT_TRUE(shortNotice.notice->scrollIndicator()->isHidden());
  }
  {
    NoticeOnScreen grown(lines(8));  // more than the panel's place, less than the screen's
    auto text = grown.notice->textView();
    EXPECT_GT(grown.panel().size.height, 360);
    EXPECT_LT(grown.panel().size.height, screen - 2 * VQNoticeVC::kScreenMargin);
    EXPECT_NEAR(text->contentSize().height, text->bounds().size.height, 0.5) << "the whole text shows";
    EXPECT_TRUE(grown.notice->scrollIndicator()->isHidden());
    EXPECT_NEAR(grown.panel().midY(), screen / 2, 1) << "the panel stays centred";
    EXPECT_GE(grown.close().minY(), text->frame().maxY()) << "the button moved below the text";
    EXPECT_LE(grown.close().maxY(), grown.panel().size.height);
  }
  NoticeOnScreen longNotice(lines(40));
  auto text = longNotice.notice->textView();
  auto indicator = longNotice.notice->scrollIndicator();
  EXPECT_NEAR(longNotice.panel().size.height, screen - 2 * VQNoticeVC::kScreenMargin, 0.5);
  EXPECT_GT(text->contentSize().height, text->bounds().size.height);
  ASSERT_FALSE(indicator->isHidden()) << "a hint that more text follows";
  const platform::Rect top = indicator->frame();
  EXPECT_LT(top.size.height, text->frame().size.height / 2);
  EXPECT_NEAR(top.minY(), text->frame().minY() + 2, 0.5);
  EXPECT_NEAR(top.maxX(), text->frame().maxX() - 2, 0.5);
  if (const char* dir = std::getenv("KELTAR_SNAPSHOT_DIR"); dir && *dir) {
    std::filesystem::create_directories(dir);
    platform::writeScreenSnapshot(std::filesystem::path(dir) / "VQNoticeVC-long.png");
  }

  // The player drags the text up to its end: the indicator follows to the bottom.
  for (int i = 0; i < 12 && text->contentOffset().y + text->bounds().size.height < text->contentSize().height - 1; ++i) {
    const double y = text->contentOffset().y;  // the drag's points are in the text's own coordinates
    platform::drag(*text, {100, y + 300}, {100, y + 20}, 10);
    platform::RunLoop::main().fastForwardBy(3);
  }
  EXPECT_NEAR(text->contentOffset().y + text->bounds().size.height, text->contentSize().height, 1);
  EXPECT_NEAR(indicator->frame().maxY(), text->frame().maxY() - 2, 1);
}

}  // namespace
}  // namespace keltar
