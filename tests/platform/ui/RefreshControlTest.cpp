/*
 * Checks pull-to-refresh at the top of a table and load-more at its bottom. Drags on the window
 * move the table, the two controls watch how far it has gone, and each calls its callback once its
 * threshold is passed. A control then stays in its loading state until the test ends it by hand,
 * as an app would when its data arrives.
 */
#include <gtest/gtest.h>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

struct Rows : TableViewDataSource {
  int count = 0;
  int numberOfRows(TableView&, int) override { return count; }
  std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath) override { return std::make_shared<TableViewCell>(); }
};

struct RefreshingList {
  keltar::testing::TestEnvironment env;
  // The order of the members matters: the table must exist before the header and footer are
  // installed on it.
  std::shared_ptr<Window> window = std::make_shared<Window>(Screen::main().bounds());
  std::shared_ptr<TableView> table = std::make_shared<TableView>(Screen::main().bounds());
  std::shared_ptr<Rows> rows = std::make_shared<Rows>();
  int headerLoads = 0, footerLoads = 0;
  std::shared_ptr<RefreshHeader> header = RefreshHeader::install(table, [this] { ++headerLoads; });
  std::shared_ptr<RefreshFooter> footer = RefreshFooter::install(table, [this] { ++footerLoads; });
  RefreshingList() {
    table->setDataSource(rows);
    window->addSubview(table);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
  }
};

TEST(RefreshControls, PullingPastTheHeaderRefreshesUntilEnded) {
  RefreshingList l;  // an empty list can still be pulled
  EXPECT_EQ(l.table->viewWithAccessibilityIdentifier("refresh_header"), l.header);
  drag(*l.window, {100, 200}, {100, 280});  // 70 points of the finger: 35 of pull, not enough
  EXPECT_EQ(l.headerLoads, 0);
  // Time for the table to spring back, so the next pull starts from rest.
  RunLoop::main().fastForwardBy(0.3);
  EXPECT_EQ(l.table->contentOffset().y, 0);
  drag(*l.window, {100, 200}, {100, 340});  // 65 points of pull
  EXPECT_EQ(l.headerLoads, 1);
  EXPECT_TRUE(l.header->isRefreshing());
  RunLoop::main().fastForwardBy(0.3);
  EXPECT_EQ(l.table->contentOffset().y, -RefreshHeader::kHeight);  // the header stays in view
  // The callback only reports the start. The table closes again after this call and its animation.
  l.header->endRefreshing();
  RunLoop::main().fastForwardBy(0.3);
  EXPECT_EQ(l.table->contentOffset().y, 0);
  EXPECT_EQ(l.header->state(), RefreshState::idle);
}

TEST(RefreshControls, TheFooterLoadsWhenDraggedIntoViewUntilNoMoreData) {
  RefreshingList l;
  // 20 rows of 44 points each make the 880.
  l.rows->count = 20;  // 880 points of rows in a 667-point table
  // The table learns of the new count only through a reload.
  l.table->reloadData();
  EXPECT_EQ(l.footer->frame().origin.y, 880);
  l.footer->setNoMoreDataTitle("已全部加载完毕");
  // The lower edge of the table gets to 200 + 667 = 867, which is 13 points short of the footer at
  // 880. The next drag carries it past.
  drag(*l.window, {100, 500}, {100, 300});  // 200 points: the footer is not yet in view
  EXPECT_EQ(l.footerLoads, 0);
  drag(*l.window, {100, 500}, {100, 420});
  EXPECT_EQ(l.footerLoads, 1);
  l.footer->endRefreshingWithNoMoreData();
  EXPECT_EQ(l.footer->statusLabel()->text(), "已全部加载完毕");
  // The footer is in reach again, but it does not load once it has been told there is no more
  // data.
  drag(*l.window, {100, 500}, {100, 300});
  EXPECT_EQ(l.footerLoads, 1);
  l.footer->resetNoMoreData();
  l.footer->uninstall();
  // Uninstalling gives back the room the footer had reserved below the rows.
  EXPECT_EQ(l.table->contentInset().bottom, 0);
}

}  // namespace
}  // namespace platform
