// The paging state of the list screens: which page each load asks for, what page and page count
// the replies leave, and whether the footer offers more or shows "已全部加载完毕".
#include "sdk/assistant/VQRefreshViewController.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "tests/sdk/assistant/ListScreen.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::RefreshState;
using platform::RunLoop;

// A list whose loads are answered by the test: it records the page each load asks for.
class ScriptedList : public VQRefreshViewController {
 public:
  // Both triggers only note the page that pageToLoad gives and send nothing, so a load stays open
  // until the test calls answer() or tableViewDidFinishTriggerHeader().
  void tableViewDidTriggerHeaderRefresh() override { asked.push_back(pageToLoad(true)); }
  void tableViewDidTriggerFooterRefresh() override { asked.push_back(pageToLoad(false)); }
  int numberOfRows(platform::TableView&, int) override {
    // The table asks for its row count when it reloads, so a growing rowCounts is how a test sees
    // a reload. Returning 0 means no cell has to be built.
    ++rowCounts;
    return 0;
  }
  // A null pointer stands for a paging key that the reply lacks, which is different from a key
  // holding 0.
  void answer(bool isHeader, const platform::Value* nowPage, const platform::Value* pageCount) {
    didLoadPage(isHeader, nowPage, pageCount);
  }

  std::vector<int> asked;
  int rowCounts = 0;
};

// One load: who starts it, and the reply (none for a failure; -1 for a missing paging key).
struct Load {
  bool header;
  bool ok = true;
  // run() turns a negative value into a null pointer. 0 is passed on as a real value, as the "no
  // pages at all" case needs for its page count.
  int nowPage = -1;
  int pageCount = -1;
};

// The expectations hold after all loads have run: `asked` lists the requested pages in order, the
// rest is the final state.
struct Case {
  const char* name;
  std::vector<Load> loads;
  std::vector<int> asked;
  int page;
  int totalPage;
  std::optional<RefreshState> footer;  // none: no footer installed
};

// Plays one load from its trigger to its settled end. The header trigger is called directly
// because these lists have no header installed; a footer load starts through the footer itself, so
// its wiring to the list is exercised too.
void run(ScriptedList& list, const Load& load) {
  if (load.header) {
    list.tableViewDidTriggerHeaderRefresh();
  } else {
    // A footer appears only after a first load has succeeded, so a case cannot begin with a footer
    // load. A failure here leaves run() only; the caller carries on with its checks.
    ASSERT_TRUE(list.refreshFooter());
    list.refreshFooter()->beginRefreshing();
  }
  if (!load.ok) {
    // A failure goes straight to the finish call and carries no paging values.
    list.tableViewDidFinishTriggerHeader(load.header, false);
  } else {
    // Both values die at the end of this block, before the main loop turns, so the list can read
    // them only during the answer() call.
    const platform::Value now = load.nowPage, count = load.pageCount;
    list.answer(load.header, load.nowPage < 0 ? nullptr : &now, load.pageCount < 0 ? nullptr : &count);
  }
  // The finish is queued on the main loop; without this turn the next load and the checks would
  // meet the footer in its old state.
  RunLoop::main().runUntilIdle();
}

TEST(VQRefreshViewController, PagingFollowsTheRepliesAsTabled) {
  const Load first3{true, true, 1, 3};
  // Example, "the retry asks for the page after": the first reply gives page 1 of 3, the footer
  // asks for 2 and fails, the next pull asks for 3, and its reply leaves page 3 of 3. That reply
  // has no page count, so the total of 3 comes from the first one.
  const std::vector<Case> cases = {
      {"first of three pages", {first3}, {1}, 1, 3, RefreshState::idle},
      {"a single page", {{true, true, 1, 1}}, {1}, 1, 1, RefreshState::noMoreData},
      {"no pages at all", {{true, true, 1, 0}}, {1}, 1, 0, RefreshState::noMoreData},
      {"a reply without paging keys", {{true}}, {1}, 0, 0, RefreshState::noMoreData},
      {"a failed first load", {{true, false}}, {1}, 0, 0, std::nullopt},
      {"paged to the end", {first3, {false, true, 2}, {false, true, 3}}, {1, 2, 3}, 3, 3, RefreshState::noMoreData},
      {"a failed next page stays advanced", {first3, {false, false}}, {1, 2}, 2, 3, RefreshState::idle},
      {"the retry asks for the page after", {first3, {false, false}, {false, true, 3}}, {1, 2, 3}, 3, 3,
       RefreshState::noMoreData},
      {"a failed last page", {first3, {false, true, 2}, {false, false}}, {1, 2, 3}, 3, 3, RefreshState::noMoreData},
      {"a new first load offers more again", {{true, true, 1, 1}, first3}, {1, 1}, 1, 3, RefreshState::idle},
      {"a failed reload keeps the paging", {first3, {false, true, 2}, {true, false}}, {1, 2, 1}, 2, 3,
       RefreshState::idle},
      {"a reload from the last page", {first3, {false, true, 2}, {false, true, 3}, first3}, {1, 2, 3, 1}, 1, 3,
       RefreshState::idle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so no paging state carries over, and declared first so that it
    // outlives the screen and the list.
    testing::TestEnvironment env;
    testing::ListScreen screen;
    auto list = std::make_shared<ScriptedList>();
    screen.push(list);
    for (const Load& load : c.loads) run(*list, load);
    EXPECT_EQ(list->asked, c.asked);
    EXPECT_EQ(list->page(), c.page);
    EXPECT_EQ(list->totalPage(), c.totalPage);
    EXPECT_EQ(list->showRefreshFooter(), c.footer.has_value());
    ASSERT_EQ(list->refreshFooter() != nullptr, c.footer.has_value());
    // After a failed first load there is no footer to look at.
    if (!c.footer) continue;
    EXPECT_EQ(list->refreshFooter()->state(), *c.footer);
    // Checks both directions: the title reads this in the noMoreData state and in no other.
    EXPECT_EQ(testing::footerTitle(*list) == "已全部加载完毕", *c.footer == RefreshState::noMoreData);
  }
}

// The footer and the table change on the next turn of the main loop, not inside the reply.
TEST(VQRefreshViewController, AFinishedLoadTakesEffectOnTheNextTurn) {
  testing::TestEnvironment env;
  testing::ListScreen screen;
  auto list = std::make_shared<ScriptedList>();
  screen.push(list);
  run(*list, {true, true, 1, 2});
  list->refreshFooter()->beginRefreshing();
  const platform::Value two = 2;
  // Taken just before the reply, so a table reload made inside answer() would show as a
  // difference.
  const int counted = list->rowCounts;
  // No page count is given, so the 2 from the first reply stands and page 2 is the last.
  list->answer(false, &two, nullptr);
  EXPECT_EQ(list->page(), 2);
  EXPECT_TRUE(list->isFooterRefreshing());
  EXPECT_EQ(list->rowCounts, counted);
  RunLoop::main().runUntilIdle();
  EXPECT_GT(list->rowCounts, counted);
  EXPECT_EQ(list->refreshFooter()->state(), RefreshState::noMoreData);
}

// A screen popped before its load finishes is released; the queued finish does nothing.
TEST(VQRefreshViewController, AScreenGoneBeforeItsLoadFinishesIsLeftAlone) {
  testing::TestEnvironment env;
  testing::ListScreen screen;
  auto list = std::make_shared<ScriptedList>();
  screen.push(list);
  list->tableViewDidTriggerHeaderRefresh();
  const platform::Value one = 1;
  list->answer(true, &one, &one);
  std::weak_ptr<ScriptedList> weak = list;
  // Popped without a slide, so the stack lets go at once; with the reset below, both owners are
  // gone before the queued finish gets its turn.
  screen.nav->popViewController(false);
  list.reset();
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(weak.expired());
}

TEST(VQRefreshViewController, HeaderAndFooterComeAndGoWithTheirSwitches) {
  testing::TestEnvironment env;
  testing::ListScreen screen;
  auto list = std::make_shared<ScriptedList>();
  screen.push(list);
  EXPECT_FALSE(list->refreshHeader());
  EXPECT_FALSE(list->refreshFooter());
  list->setShowRefreshHeader(true);
  list->setShowRefreshFooter(true);
  // Held here so that its superview can still be checked once the switch has taken it off the
  // table.
  const auto header = list->refreshHeader();
  ASSERT_TRUE(header);
  // Switching on what is already on must keep the same header object.
  list->setShowRefreshHeader(true);
  EXPECT_EQ(list->refreshHeader(), header);
  EXPECT_EQ(header->superview(), list->tableView());
  EXPECT_EQ(header->accessibilityIdentifier(), "refresh_header");
  EXPECT_TRUE(header->statusLabel()->isHidden());
  EXPECT_EQ(list->refreshFooter()->accessibilityIdentifier(), "refresh_footer");
  list->autoTriggerHeaderRefresh();
  EXPECT_EQ(list->asked, std::vector<int>{1});
  list->setShowRefreshHeader(false);
  list->setShowRefreshFooter(false);
  EXPECT_FALSE(header->superview());
  EXPECT_FALSE(list->refreshFooter());
  // With the header off the automatic trigger asks for nothing, so `asked` still holds the single
  // 1 from the call above.
  list->autoTriggerHeaderRefresh();
  EXPECT_EQ(list->asked, std::vector<int>{1});
  EXPECT_EQ(list->tableView()->tableFooterView(), list->defaultFooterView());
  EXPECT_EQ(list->tableView()->superview(), list->view());
}

}  // namespace
}  // namespace keltar
