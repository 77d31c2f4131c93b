// The message centre against the emulator: a message read, with its dot and the user center's
// badge lowered only once the server confirms; reads that fail; a refused first page; pages
// counted by "allnum".
#include "sdk/assistant/VQUserMsgVC.h"

#include <gtest/gtest.h>

#include "platform/dispatch/Clock.h"
#include "sdk/assistant/VQUserMsgCell.h"
#include "sdk/protocol/SDKSettings.h"
#include "sdk/web/VQSuWebVC.h"
#include "tests/sdk/assistant/ListScreen.h"
#include "tests/support/EmulatorFixture.h"
#include "tests/support/FaultServer.h"

namespace keltar {
namespace {

using platform::RunLoop;

class VQUserMsgVCTest : public testing::EmulatorFixture {
 protected:
  std::shared_ptr<VQUserMsgVC> open() {
    auto list = std::make_shared<VQUserMsgVC>();
    list->setRefreshBlock([this] { ++badgeLowered; });
    screen.push(list);
    EXPECT_TRUE(waitFor([&] { return list->refreshFooter() && !list->isFooterRefreshing(); }));
    list->tableView()->layoutIfNeeded();
    return list;
  }

  static std::shared_ptr<VQUserMsgCell> row(VQUserMsgVC& list, int r) {
    list.tableView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<VQUserMsgCell>(list.tableView()->cellForRow({0, r}));
  }

  // Taps the row: its page is pushed at once (the slide still runs).
  std::shared_ptr<VQSuWebVC> openRow(VQUserMsgVC& list, int r) {
    platform::tap(*row(list, r));
    return std::dynamic_pointer_cast<VQSuWebVC>(screen.nav->topViewController());
  }

  // Pops the top screen once its slide in has ended.
  void back() {
    testing::ListScreen::settle();
    screen.nav->popViewController(false);
    RunLoop::main().runUntilIdle();
  }

  // Lets `d` pass on the virtual clock and runs what falls due, without waiting for the requests
  // a server holds (the loop's drivers would wait for them).
  static void passWhileHeld(platform::Seconds d) {
    auto& clock = dynamic_cast<platform::VirtualClock&>(platform::clock());
    clock.advanceTo(clock.uptime() + d);
    while (RunLoop::main().pump() > 0) {
    }
  }

  testing::ListScreen screen;
  int badgeLowered = 0;
};

TEST_F(VQUserMsgVCTest, AMessageReadLowersTheBadgeOnlyOnceTheServerConfirms) {
  ASSERT_TRUE(logIn(testing::kAdult, testing::kAdultPassword));
  auto list = open();
  EXPECT_EQ(list->navTitleL()->text(), "消息中心");
  ASSERT_EQ(list->dataSource().size(), 3u) << "one to everybody, one to the player, one to the channel";
  EXPECT_EQ(list->totalPage(), 1) << "\"allnum\" counts pages";
  EXPECT_EQ(testing::footerTitle(*list), "已全部加载完毕");
  auto cell = row(*list, 0);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->nameL()->text(), "渠道福利");
  EXPECT_EQ(cell->timeL()->text(), "2026-03-09 18:00");
  EXPECT_EQ(cell->showL()->text(), "渠道专属礼包已开放");
  EXPECT_FALSE(cell->pointView()->isHidden());
  testing::snapshot("VQUserMsgVC-unread");

  const auto model = list->dataSource()[0];
  auto page = openRow(*list, 0);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->name(), "渠道福利");
  EXPECT_EQ(page->url(), model->url);
  EXPECT_EQ(badgeLowered, 0) << "not before the server answers";
  EXPECT_EQ(model->status, "0");
  EXPECT_FALSE(row(*list, 0)->pointView()->isHidden());
  ASSERT_TRUE(waitFor([&] { return badgeLowered == 1; }));
  EXPECT_EQ(model->status, "1");
  ASSERT_TRUE(waitFor([&] { return !page->webView()->isLoading() && !page->webView()->title().empty(); }));
  testing::snapshot("VQUserMsgVC-page");
  back();
  EXPECT_TRUE(row(*list, 0)->pointView()->isHidden());
  EXPECT_FALSE(row(*list, 1)->pointView()->isHidden());
  testing::snapshot("VQUserMsgVC-read");

  // A read message opens its page and asks nothing more of the server.
  page = openRow(*list, 0);
  ASSERT_TRUE(page);
  ASSERT_TRUE(waitFor([&] { return !page->webView()->isLoading() && !page->webView()->title().empty(); }));
  RunLoop::main().fastForwardBy(1);
  EXPECT_EQ(badgeLowered, 1);
  back();

  // The server keeps the read: a new visit shows it read.
  back();
  list = open();
  EXPECT_TRUE(list->dataSource()[0]->isRead());
  EXPECT_TRUE(row(*list, 0)->pointView()->isHidden());
}

TEST_F(VQUserMsgVCTest, AReadTheServerDoesNotConfirmChangesNothing) {
  ASSERT_TRUE(logIn(testing::kAdult, testing::kAdultPassword));
  auto list = open();
  testing::FaultServer broken(testing::Fault::serverError);
  SDKSettings::shared().setApiBaseURL("http://127.0.0.1:" + std::to_string(broken.port()) + "/");
  auto page = openRow(*list, 1);
  ASSERT_TRUE(page) << "the page opens anyway";
  ASSERT_TRUE(broken.waitForRequests(1));
  EXPECT_EQ(broken.lastPath(), "/Mynews/news");
  RunLoop::main().fastForwardBy(1);
  EXPECT_TRUE(waitFor([&] { return !page->webView()->isLoading(); }));
  back();
  EXPECT_EQ(badgeLowered, 0);
  EXPECT_EQ(list->dataSource()[1]->status, "0");
  EXPECT_FALSE(row(*list, 1)->pointView()->isHidden());
}

// On a slow network the player comes back and opens the same unread message again before the
// first read is confirmed: both reads are confirmed, and the badge drops once for the message.
TEST_F(VQUserMsgVCTest, AMessageOpenedTwiceBeforeTheServerAnswersLowersTheBadgeOnce) {
  ASSERT_TRUE(logIn(testing::kAdult, testing::kAdultPassword));
  auto list = open();
  testing::FaultServer slow(testing::Fault::hold);
  slow.setReleasedReply(R"({"a":1,"b":"","c":{}})");
  SDKSettings::shared().setApiBaseURL(slow.apiBaseURL());
  ASSERT_TRUE(openRow(*list, 0));
  ASSERT_TRUE(slow.waitForRequests(1));
  passWhileHeld(platform::NavigationController::kTransitionDuration);
  screen.nav->popViewController(false);
  passWhileHeld(0);
  ASSERT_TRUE(openRow(*list, 0));
  ASSERT_TRUE(slow.waitForRequests(2));
  slow.release();
  ASSERT_TRUE(waitFor([&] { return list->dataSource()[0]->isRead(); }));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(badgeLowered, 1);
  EXPECT_TRUE(row(*list, 0)->pointView()->isHidden());
}

// Without a session the server refuses the list: its message shows over the screen and the
// list stays as it was, with no footer.
TEST_F(VQUserMsgVCTest, ARefusedFirstPageShowsTheServersMessage) {
  ShareVale::sharedInstance().setUserName(std::string(testing::kAdult));
  auto list = std::make_shared<VQUserMsgVC>();
  screen.push(list);
  ASSERT_TRUE(waitFor([&] { return testing::holdsLabel(*list->view(), "请先登录"); }));
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(list->dataSource().empty());
  EXPECT_FALSE(list->refreshFooter());
  EXPECT_EQ(list->page(), 0);
}

TEST_F(VQUserMsgVCTest, PagesAsManyTimesAsAllnumSays) {
  ASSERT_TRUE(logIn(testing::kAdult, testing::kAdultPassword));
  for (int i = 1; i <= 8; ++i) {
    admin("POST", "messages", {{"username", testing::kAdult}, {"channel", ""}, {"title", "通知" + std::to_string(i)},
                               {"content", "内容"}, {"addtime", "2026-04-01 10:00"}});
  }
  auto list = open();
  EXPECT_EQ(list->dataSource().size(), 10u);
  EXPECT_EQ(list->totalPage(), 2);
  EXPECT_EQ(testing::footerTitle(*list), "上拉加载更多");
  ASSERT_TRUE(testing::pullUpToLoadMore(*list));
  ASSERT_TRUE(waitFor([&] { return !list->isFooterRefreshing(); }));
  EXPECT_EQ(list->dataSource().size(), 11u);
  EXPECT_EQ(list->page(), 2);
  EXPECT_EQ(testing::footerTitle(*list), "已全部加载完毕");
  EXPECT_EQ(list->dataSource().back()->title, "系统维护通知");
}

}  // namespace
}  // namespace keltar
