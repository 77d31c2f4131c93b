// The activity list against the emulator: paging to the end, a next page that fails, the rows'
// tags and pictures, and the activity page a row opens.
#include "sdk/assistant/VQSuActivityVC.h"

#include <gtest/gtest.h>

#include "sdk/assistant/VQSuHomeMsgCell.h"
#include "sdk/protocol/SDKSettings.h"
#include "sdk/web/VQSuWebVC.h"
#include "tests/sdk/assistant/ListScreen.h"
#include "tests/support/EmulatorFixture.h"
#include "tests/support/FaultServer.h"

namespace keltar {
namespace {

using platform::Color;

// Each test seeds the emulator through admin() before open(), since the first page is requested as
// the screen is pushed. As a member, `screen` is destroyed before the fixture's base part.
class VQSuActivityVCTest : public testing::EmulatorFixture {
 protected:
  // The seed has 12 activities of the demo game; `count` more make newer ones.
  void addActivities(int count, const platform::Value& extra = platform::Value::object()) {
    for (int i = 1; i <= count; ++i) {
      platform::Value row = {{"game_id", testing::kGameId}, {"tag", "攻略"}, {"title", "新手攻略第" + std::to_string(i) + "篇"},
                             {"time", "2026-04-0" + std::to_string(i % 10)}, {"pic", ""}};
      // Merged last, so keys in `extra` replace the defaults: passing only a tag and a title keeps
      // the date and the empty picture.
      row.update(extra);
      EXPECT_EQ(admin("POST", "activities", row).value("ok", false), true);
    }
  }

  std::shared_ptr<VQSuActivityVC> open() {
    auto list = std::make_shared<VQSuActivityVC>();
    screen.push(list);
    // The footer is missing until the first page has succeeded, so its presence marks the reply as
    // handled.
    EXPECT_TRUE(waitFor([&] { return list->refreshFooter() && !list->isFooterRefreshing(); }));
    return list;
  }

  // Pulls up and waits for the next page to arrive.
  bool loadMore(VQSuActivityVC& list) {
    // False when no drag starts the footer. True says only that the load ended, not that rows
    // came: a failed page ends it as well, which the test with the broken server relies on.
    if (!testing::pullUpToLoadMore(list)) return false;
    return waitFor([&] { return !list.isFooterRefreshing(); });
  }

  testing::ListScreen screen;
};

TEST_F(VQSuActivityVCTest, PagesToTheEndOfAThreePageList) {
  // 10 added to the seed's 12 make 22, which arrive as pages of 10, 10 and 2.
  addActivities(10);
  auto list = open();
  EXPECT_EQ(list->navTitleL()->text(), "活动攻略");
  EXPECT_EQ(list->dataSource().size(), 10u);
  EXPECT_EQ(list->page(), 1);
  EXPECT_EQ(list->totalPage(), 3);
  EXPECT_EQ(testing::footerTitle(*list), "上拉加载更多");
  EXPECT_FALSE(list->refreshHeader());
  testing::snapshot("VQSuActivityVC-first-page");
  ASSERT_TRUE(loadMore(*list));
  EXPECT_EQ(list->dataSource().size(), 20u);
  EXPECT_EQ(list->page(), 2);
  EXPECT_EQ(testing::footerTitle(*list), "上拉加载更多");
  ASSERT_TRUE(loadMore(*list));
  EXPECT_EQ(list->dataSource().size(), 22u);
  EXPECT_EQ(list->page(), 3);
  EXPECT_EQ(list->dataSource().back()->post_title, "新服冲级赛第1期") << "the oldest activity comes last";
  EXPECT_EQ(testing::footerTitle(*list), "已全部加载完毕");
  // With everything loaded the footer never starts, so the helper uses up its drags and gives
  // false.
  EXPECT_FALSE(testing::pullUpToLoadMore(*list)) << "nothing more is asked for";
  EXPECT_EQ(list->page(), 3);
  testing::snapshot("VQSuActivityVC-all-loaded");
}

// A next page the server fails leaves the page advanced: the next pull asks for the page after
// it, so the rows of the failed page are not shown.
TEST_F(VQSuActivityVCTest, AFailedNextPageLeavesThePageAdvanced) {
  addActivities(10);
  auto list = open();
  testing::FaultServer broken(testing::Fault::serverError);
  // Switched only after the first page has arrived, so the next page is the one that fails.
  SDKSettings::shared().setApiBaseURL("http://127.0.0.1:" + std::to_string(broken.port()) + "/");
  ASSERT_TRUE(loadMore(*list));
  // One pull sends one request; the failure is not retried by itself.
  EXPECT_EQ(broken.requestCount(), 1);
  EXPECT_EQ(list->page(), 2);
  EXPECT_EQ(list->dataSource().size(), 10u);
  EXPECT_EQ(testing::footerTitle(*list), "上拉加载更多");
  // Back on the emulator, the next pull asks for page 3, whose 2 rows join the 10 of page 1.
  SDKSettings::shared().setApiBaseURL(server.apiBaseURL());
  ASSERT_TRUE(loadMore(*list));
  EXPECT_EQ(list->page(), 3);
  EXPECT_EQ(list->dataSource().size(), 12u) << "page 3 follows page 1";
  EXPECT_EQ(testing::footerTitle(*list), "已全部加载完毕");
}

TEST_F(VQSuActivityVCTest, RowsShowTheirTagAndPictureAndOpenTheirPage) {
  // Both calls add a single row and so use the same date; the row added last is expected on top,
  // which puts the one with the picture at index 0.
  addActivities(1, {{"tag", "活动"}, {"title", "限时活动"}});
  addActivities(1, {{"tag", "攻略"}, {"title", "坐骑攻略"}, {"pic", "static/mount.png"}});
  auto list = open();
  ASSERT_GE(list->dataSource().size(), 2u);
  list->tableView()->layoutIfNeeded();
  auto withPicture = std::dynamic_pointer_cast<VQSuHomeMsgCell>(list->tableView()->cellForRow({0, 0}));
  auto withoutPicture = std::dynamic_pointer_cast<VQSuHomeMsgCell>(list->tableView()->cellForRow({0, 1}));
  ASSERT_TRUE(withPicture && withoutPicture);
  // The cells need their own layout pass before their frames can be compared.
  withPicture->layoutIfNeeded();
  withoutPicture->layoutIfNeeded();
  EXPECT_EQ(withPicture->tagL()->text(), "攻略");
  EXPECT_EQ(withPicture->tagL()->backgroundColor(), Color::rgb(90 / 255.0, 185 / 255.0, 253 / 255.0));
  // The picture's width constraint makes the room: 70 with a picture, 0 without, where the view is
  // hidden as well.
  EXPECT_EQ(withPicture->imageW()->constant(), 70);
  EXPECT_EQ(withPicture->iconView()->frame().size.width, 70);
  EXPECT_FALSE(withPicture->iconView()->isHidden());
  // The leading spaces keep the first line clear of the tag, which starts at the same left edge as
  // the text.
  EXPECT_EQ(withPicture->contentL()->text(), "           坐骑攻略");
  EXPECT_EQ(withoutPicture->tagL()->text(), "活动");
  EXPECT_EQ(withoutPicture->tagL()->backgroundColor(), Color::rgb(239 / 255.0, 86 / 255.0, 81 / 255.0));
  EXPECT_EQ(withoutPicture->imageW()->constant(), 0);
  EXPECT_TRUE(withoutPicture->iconView()->isHidden());
  EXPECT_LT(withoutPicture->contentL()->frame().minX(), withPicture->contentL()->frame().minX())
      << "without a picture the text takes its room";
  EXPECT_EQ(withoutPicture->tagL()->frame().minX(), withoutPicture->contentL()->frame().minX());
  testing::snapshot("VQSuActivityVC-rows");

  platform::tap(*withoutPicture);
  // The web screen is pushed with a slide, which has to end before the top screen is looked at.
  testing::ListScreen::settle();
  auto page = std::dynamic_pointer_cast<VQSuWebVC>(screen.nav->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->name(), "活动详情");
  EXPECT_EQ(page->url(), list->dataSource()[1]->url);
  EXPECT_TRUE(page->isShowSuperVc());
  // A web view that has not begun loading is not loading either, so a title is required too.
  ASSERT_TRUE(waitFor([&] { return !page->webView()->isLoading() && !page->webView()->title().empty(); }));
  EXPECT_EQ(page->webView()->url(), list->dataSource()[1]->url);
}

}  // namespace
}  // namespace keltar
