#include "sdk/login/VQNoticeVC.h"

#include <gtest/gtest.h>

#include "platform/ui/EventGenerator.h"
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
  notice.reset();
  platform::tap(*close);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace keltar
