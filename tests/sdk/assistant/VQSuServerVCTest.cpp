// The open-server list against the emulator: its two tabs, the marker under the chosen one, the
// pull-down reload and the alternating rows.
#include "sdk/assistant/VQSuServerVC.h"

#include <gtest/gtest.h>

#include "sdk/assistant/VQSuServerCell.h"
#include "tests/sdk/assistant/ListScreen.h"
#include "tests/support/EmulatorFixture.h"

namespace keltar {
namespace {

using platform::Color;
using platform::RunLoop;

class VQSuServerVCTest : public testing::EmulatorFixture {
 protected:
  // Gives null when the screen cannot be instantiated, so callers assert on the result.
  // ASSERT_TRUE cannot be used here because it returns without a value.
  std::shared_ptr<VQSuServerVC> open() {
    auto list = VQSuServerVC::instantiate();
    EXPECT_TRUE(list);
    if (!list) return nullptr;
    screen.push(list);
    EXPECT_TRUE(settled(*list));
    return list;
  }

  // Lets the loads in flight end (a tab's load shows no spinning header to wait for).
  static bool settled(VQSuServerVC& list) {
    // Gives the loads one fixed second and then looks once, without polling. The result is false
    // if a load is still running or no footer was installed, so callers have to check it.
    RunLoop::main().fastForwardBy(1);
    return list.refreshFooter() && !list.isFooterRefreshing() && !list.isHeaderRefreshing();
  }

  // Null when no view has the identifier or it is not a button; the tests dereference the result
  // directly, so an identifier must match the layout.
  std::shared_ptr<platform::Button> tab(const char* id) const {
    return std::dynamic_pointer_cast<platform::Button>(screen.window->viewWithAccessibilityIdentifier(id));
  }

  static std::string nameAt(VQSuServerVC& list, int row) {
    // Laid out first so that the row reflects the latest reload. A missing row gives a text that
    // fails the comparison instead of a null dereference.
    list.tableView()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<VQSuServerCell>(list.tableView()->cellForRow({0, row}));
    return cell ? cell->nameL()->text() : std::string("(no row)");
  }

  testing::ListScreen screen;
};

TEST_F(VQSuServerVCTest, ShowsTheOpenServersWithAlternatingRows) {
  auto list = open();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->navTitleL()->text(), "开服");
  EXPECT_EQ(list->is_display(), "1");
  ASSERT_EQ(list->dataSource().size(), 8u);
  EXPECT_EQ(testing::footerTitle(*list), "已全部加载完毕") << "a single page";
  EXPECT_EQ(list->tableView()->frame().minY(), list->showView()->frame().maxY());
  list->tableView()->layoutIfNeeded();
  auto first = std::dynamic_pointer_cast<VQSuServerCell>(list->tableView()->cellForRow({0, 0}));
  auto fourth = std::dynamic_pointer_cast<VQSuServerCell>(list->tableView()->cellForRow({0, 3}));
  ASSERT_TRUE(first && fourth);
  EXPECT_EQ(first->backgroundColor(), Color::white(1));
  // Index 3 is an odd row and takes the grey background, index 0 an even one and stays white.
  EXPECT_EQ(fourth->backgroundColor(), Color::white(240 / 255.0));
  EXPECT_EQ(first->dayL()->text(), "03-08");
  EXPECT_EQ(first->timeL()->text(), "10:00");
  EXPECT_EQ(first->nameL()->text(), "双线8服");
  EXPECT_EQ(list->indicator()->center().x, tab("serverTabOpen")->center().x);
  testing::snapshot("VQSuServerVC-open");
}

// The chosen tab reloads nothing; the other one reloads from page 1 with "is_display" "0", and
// the marker stays under it when the screen lays out again. Pulling down reloads too.
TEST_F(VQSuServerVCTest, TabsSwitchBetweenOpenAndComingServers) {
  auto list = open();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->dataSource().size(), 8u);
  // Added after the list has loaded its 8 rows, so a count that stays at 8 proves that no reload
  // took place.
  admin("POST", "servers",
        {{"game_id", testing::kGameId}, {"servername", "双线13服"}, {"day", "03-13"}, {"hour", "10:00"}, {"is_display", 1}});

  platform::tap(*tab("serverTabOpen"));
  // Time for a reload to finish, had the tap started one; checking at once would prove nothing.
  RunLoop::main().fastForwardBy(1);
  EXPECT_EQ(list->dataSource().size(), 8u) << "the chosen tab does not reload";

  platform::tap(*tab("serverTabComing"));
  // The flag and the chosen button change within the tap, before the reply arrives.
  EXPECT_EQ(list->is_display(), "0");
  EXPECT_EQ(list->nowBtn(), tab("serverTabComing"));
  ASSERT_TRUE(settled(*list));
  EXPECT_EQ(list->dataSource().size(), 4u);
  EXPECT_EQ(list->page(), 1);
  EXPECT_EQ(nameAt(*list, 0), "双线12服");
  // Forces a fresh layout pass, which must not move the marker back to the first tab.
  list->view()->setNeedsLayout();
  list->view()->layoutIfNeeded();
  EXPECT_EQ(list->indicator()->center().x, tab("serverTabComing")->center().x);
  testing::snapshot("VQSuServerVC-coming");

  platform::tap(*tab("serverTabOpen"));
  EXPECT_EQ(list->is_display(), "1");
  ASSERT_TRUE(settled(*list));
  // The 8 servers from before plus 双线13服, which comes first as the newest.
  EXPECT_EQ(list->dataSource().size(), 9u);
  EXPECT_EQ(nameAt(*list, 0), "双线13服");
  EXPECT_EQ(list->indicator()->center().x, tab("serverTabOpen")->center().x);

  // A tenth open server, so that the reload by pulling down can be told from the rows already
  // shown.
  admin("POST", "servers",
        {{"game_id", testing::kGameId}, {"servername", "双线14服"}, {"day", "03-14"}, {"hour", "10:00"}, {"is_display", 1}});
  testing::pullDown(*list);
  // Checked before settled(), which passes only once the header has stopped spinning.
  EXPECT_TRUE(list->isHeaderRefreshing());
  ASSERT_TRUE(settled(*list));
  EXPECT_EQ(list->dataSource().size(), 10u);
  EXPECT_EQ(nameAt(*list, 0), "双线14服");
}

}  // namespace
}  // namespace keltar
