// The gift list against the emulator: a pack claimed and then copied, claims that are refused or
// cannot reach the server, and a list the server will not give.
#include "sdk/assistant/VQSuGiftVC.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/ui/Pasteboard.h"
#include "sdk/assistant/VQGiftCell.h"
#include "sdk/protocol/SDKSettings.h"
#include "tests/sdk/assistant/ListScreen.h"
#include "tests/support/EmulatorFixture.h"
#include "tests/support/FaultServer.h"

namespace keltar {
namespace {

using platform::Color;
using platform::RunLoop;

class VQSuGiftVCTest : public testing::EmulatorFixture {
 protected:
  std::shared_ptr<VQSuGiftVC> open() {
    auto list = std::make_shared<VQSuGiftVC>();
    screen.push(list);
    EXPECT_TRUE(waitFor([&] { return list->refreshFooter() && !list->isFooterRefreshing(); }));
    list->tableView()->layoutIfNeeded();
    return list;
  }

  // The row of the pack named `name` (the seed's newest pack comes first).
  static std::shared_ptr<VQGiftCell> row(VQSuGiftVC& list, const std::string& name) {
    for (int r = 0; r < list.tableView()->numberOfRows(0); ++r) {
      auto cell = std::dynamic_pointer_cast<VQGiftCell>(list.tableView()->cellForRow({0, r}));
      if (cell && cell->nameL()->text() == name) return cell;
    }
    return nullptr;
  }

  static std::string code(const VQGiftCell& cell) { return platform::textValue(cell.dic()["code"]).value_or(""); }

  testing::ListScreen screen;
};

TEST_F(VQSuGiftVCTest, APackClaimedThenCopied) {
  ASSERT_TRUE(logIn(testing::kAdult, testing::kAdultPassword));
  auto list = open();
  EXPECT_EQ(list->navTitleL()->text(), "礼包");
  EXPECT_EQ(list->dataSource().size(), 3u);
  EXPECT_EQ(testing::footerTitle(*list), "已全部加载完毕") << "one page";
  auto cell = row(*list, "新手礼包");
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->btn()->currentTitle(), "领取");
  EXPECT_EQ(cell->btn()->backgroundColor(), Color::rgb(1, 127 / 255.0, 0));
  EXPECT_EQ(cell->timeL()->text(), "已有0人领取");
  EXPECT_EQ(cell->showL()->text(), "元宝×100、经验药水×5");
  testing::snapshot("VQSuGiftVC-unclaimed");

  platform::tap(*cell->btn());
  ASSERT_TRUE(waitFor([&] { return testing::labelStartingWith(*screen.window, "领取成功，礼包码：KT") != nullptr; }));
  ASSERT_TRUE(waitFor([&] { return row(*list, "新手礼包") && !code(*row(*list, "新手礼包")).empty(); }))
      << "the list reloads and shows the code";
  cell = row(*list, "新手礼包");
  const std::string giftCode = code(*cell);
  EXPECT_TRUE(testing::shows("领取成功，礼包码：" + giftCode));
  EXPECT_EQ(cell->btn()->currentTitle(), "复制");
  EXPECT_EQ(cell->btn()->backgroundColor(), Color::white(2.0 / 3));
  EXPECT_EQ(cell->showL()->text(), "礼包码：" + giftCode);
  EXPECT_EQ(cell->timeL()->text(), "元宝×100、经验药水×5");
  testing::snapshot("VQSuGiftVC-claimed");

  RunLoop::main().fastForwardBy(3);
  platform::tap(*cell->btn());
  EXPECT_EQ(platform::Pasteboard::general().string(), giftCode);
  EXPECT_FALSE(testing::shows("复制成功"));
  RunLoop::main().fastForwardBy(VQGiftCell::kCopyToastDelay);
  EXPECT_TRUE(testing::shows("复制成功"));
  testing::snapshot("VQSuGiftVC-copied");
}

// A claim that does not succeed shows why and leaves the list as it is (a pack added meanwhile
// stays unseen).
TEST_F(VQSuGiftVCTest, AClaimThatFailsLeavesTheListAlone) {
  struct Case {
    const char* name;
    std::optional<testing::Fault> fault;  // none: the emulator answers
    std::string toast;
  };
  int round = 0;
  for (const Case& c : {Case{"the pack has run out", std::nullopt, "礼包已领完"},
                        Case{"no reply", testing::Fault::noBody, "服务器错误"},
                        Case{"a reply that does not decode", testing::Fault::undecodableBody, "服务器错误"}}) {
    SCOPED_TRACE(c.name);
    const std::string empty = "绝版礼包" + std::to_string(++round), later = "后来的礼包" + std::to_string(round);
    ASSERT_TRUE(logIn(testing::kAdult, testing::kAdultPassword));
    admin("POST", "gifts", {{"game_id", testing::kGameId}, {"name", empty}, {"excerpt", "无"}, {"total", 0}});
    auto list = open();
    auto cell = row(*list, empty);
    ASSERT_TRUE(cell);
    admin("POST", "gifts", {{"game_id", testing::kGameId}, {"name", later}, {"excerpt", "无"}});
    testing::FaultServer broken(c.fault.value_or(testing::Fault::noBody));
    if (c.fault) SDKSettings::shared().setApiBaseURL("http://127.0.0.1:" + std::to_string(broken.port()) + "/");
    platform::tap(*cell->btn());
    EXPECT_TRUE(waitFor([&] { return testing::shows(c.toast); }));
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(row(*list, later)) << "no reload";
    EXPECT_EQ(cell->btn()->currentTitle(), "领取");
    SDKSettings::shared().setApiBaseURL(server.apiBaseURL());
    screen.nav->popViewController(false);
    RunLoop::main().fastForwardBy(3);
  }
}

// Without a session the server answers with a refusal that has no list and no paging keys: the
// list stays empty and shows that everything is loaded.
TEST_F(VQSuGiftVCTest, AReplyWithoutAListLeavesItEmpty) {
  ShareVale::sharedInstance().setUserName(std::string(testing::kAdult));
  auto list = open();
  EXPECT_TRUE(list->dataSource().empty());
  EXPECT_EQ(list->page(), 0);
  EXPECT_EQ(list->totalPage(), 0);
  EXPECT_EQ(testing::footerTitle(*list), "已全部加载完毕");
}

}  // namespace
}  // namespace keltar
