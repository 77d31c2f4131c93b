/*
 * Drives the name-and-password form without a server. A submit that passes the local checks ends
 * in the login block, which the fixture records in `sent`. The drop-down shows the accounts kept
 * by ShareVale: the tests save accounts first, then open the list and look up its rows, which
 * either fill the fields or delete their account. Both the table and the store are read
 * afterwards, since a row can be gone from one and not the other.
 */
#include "sdk/login/VQPwdLoginView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/Snapshot.h"
#include "sdk/core/ShareVale.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/login/VQAccountCell.h"
#include "tests/sdk/login/LoginFormHarness.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::IndexPath;

class VQPwdLoginViewTest : public ::testing::Test {
 protected:
  // Declared before the screen, so the environment is in place when the form loads and goes away
  // after it.
  testing::TestEnvironment env;
  testing::FormOnScreen<VQPwdLoginView> screen{"VQPwdLoginView"};
  std::vector<std::pair<std::string, std::string>> sent;

  VQPwdLoginViewTest() {
    screen.form->setLoginBlock([this](const std::string& n, const std::string& p) { sent.emplace_back(n, p); });
  }

  // Saves the names from oldest to newest, one second apart. The login time is set before each
  // save because the account is stored with it; account_1 gets 1766000000 and the password
  // pw_account_1.
  void saveAccounts(const std::vector<std::string>& names) {
    int second = 1766000000;
    for (const auto& name : names) {
      ShareVale::sharedInstance().setLoginTime(std::to_string(second++));
      ShareVale::sharedInstance().saveUserAccount(name, "pw_" + name);
    }
  }
  // Reads the store itself, not the table. No list gives no names, and a record without a readable
  // account shows as "?", so it still counts in a comparison.
  std::vector<std::string> storedNames() {
    std::vector<std::string> names;
    auto list = ShareVale::sharedInstance().getAccountList();
    if (list) {
      for (const auto& r : *list) names.push_back(platform::textValue(platform::member(r, "account")).value_or("?"));
    }
    return names;
  }
  std::shared_ptr<platform::TableView> table() { return screen.form->tableView(); }
  // Null when the row does not exist or is another kind of cell, so tests check it before they use
  // it.
  std::shared_ptr<VQAccountCell> row(int i) {
    return std::dynamic_pointer_cast<VQAccountCell>(table()->cellForRow(IndexPath{0, i}));
  }
  // The button toggles: a second call closes the list again.
  void openDropDown() { platform::tap(*screen.find("pwdLoginShowUsers")); }
};

// Length is counted in UTF-16 units. Two emoji make 4 and are refused, three make 6 and pass, and
// six Chinese characters pass as well. The name is checked before the password, so with both empty
// the name's message shows.
TEST_F(VQPwdLoginViewTest, SubmitChecksNameLengthInCharactersThenPassword) {
  struct Case {
    const char* name;
    const char* password;
    const char* message;  // null: handed to the login block
  } cases[] = {
      {"", "", "用户名不少于6位"},
      {"abcde", "secret", "用户名不少于6位"},
      {"😀😀", "secret", "用户名不少于6位"},  // 8 bytes, 4 characters
      {"abcdef", "", "请输入密码"},
      {"abcdef", "x", nullptr},
      {"玩家一二三四", "x", nullptr},
      {"😀😀😀", "pw", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sent.clear();
    const auto toastsBefore = screen.toasts().size();
    screen.form->nameF()->setText(c.name);
    screen.form->pwdF()->setText(c.password);
    platform::tap(*screen.find("pwdLoginSubmit"));
    if (c.message) {
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(screen.toasts().size(), toastsBefore + 1);
      EXPECT_EQ(screen.lastToast(), c.message);
    } else {
      EXPECT_EQ(sent, (std::vector<std::pair<std::string, std::string>>{{c.name, c.password}}));
      EXPECT_EQ(screen.toasts().size(), toastsBefore);
    }
  }
}

// Typed rather than set, so the password field is being edited at the moment of the submit;
// setting the text would leave no keyboard to close.
TEST_F(VQPwdLoginViewTest, TypedCredentialsAreSentWithTheKeyboardClosed) {
  ASSERT_TRUE(platform::type(*screen.form->nameF(), "player01"));
  ASSERT_TRUE(platform::type(*screen.form->pwdF(), "p4ss"));
  EXPECT_TRUE(screen.form->pwdF()->isEditing());
  platform::tap(*screen.find("pwdLoginSubmit"));
  EXPECT_FALSE(screen.form->pwdF()->isEditing());
  EXPECT_EQ(sent, (std::vector<std::pair<std::string, std::string>>{{"player01", "p4ss"}}));
}

TEST_F(VQPwdLoginViewTest, DropDownIsStyledAndHiddenUntilTheButtonOpensIt) {
  auto t = table();
  ASSERT_TRUE(t);
  const auto& layer = t->layer()->state();
  EXPECT_EQ(layer.cornerRadius, 1);
  EXPECT_TRUE(t->clipsToBounds());
  EXPECT_EQ(layer.borderWidth, 1);
  EXPECT_EQ(layer.borderColor, platform::Color::rgb(200 / 255.0, 200 / 255.0, 200 / 255.0, 1));
  const platform::Color background = t->backgroundColor();
  // The parts are compared with a small tolerance because 246/255 has no exact binary value and
  // may be rounded on its way through the layout.
  for (double part : {background.red, background.green, background.blue}) EXPECT_NEAR(part, 0xf6 / 255.0, 1e-6);
  EXPECT_EQ(background.alpha, 1);
  EXPECT_EQ(t->rowHeight(), 40);
  EXPECT_TRUE(t->isHidden());

  auto button = screen.form->showUsersBtn();
  openDropDown();
  EXPECT_TRUE(button->isSelected());
  EXPECT_FALSE(t->isHidden());
  openDropDown();
  EXPECT_FALSE(button->isSelected());
  EXPECT_TRUE(t->isHidden());
}

// Five accounts are saved but the list shows four, so the oldest, account_1, is left out. The
// account in the name field stays in the list without its delete button.
TEST_F(VQPwdLoginViewTest, RowsListTheSavedAccountsNewestFirstWithoutDeletingTheShownOne) {
  saveAccounts({"account_1", "account_2", "account_3", "account_4", "account_5"});
  screen.form->nameF()->setText("account_4");
  openDropDown();
  ASSERT_EQ(table()->numberOfRows(0), 4);
  const char* expected[] = {"account_5", "account_4", "account_3", "account_2"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    auto cell = row(i);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameL()->text(), expected[i]);
    // Row i carries the time of the account saved i places before the last: row 0 has 1766000004
    // and row 3, account_2, has 1766000001.
    EXPECT_EQ(cell->timeL()->text(), "最后登录时间：" + timeWithYearMonthDayCountDown(std::to_string(1766000004 - i)));
    EXPECT_EQ(cell->closeBtn()->isHidden(), i == 1);
  }
}

TEST_F(VQPwdLoginViewTest, TheFourRowsFitTheTableClearOfItsBorder) {
  saveAccounts({"account_1", "account_2", "account_3", "account_4", "account_5"});
  openDropDown();
  auto t = table();
  // Positions are settled by layout, so it is forced before the rows are measured.
  platform::Application::shared().layoutNow();
  ASSERT_EQ(t->numberOfRows(0), 4);
  const double border = t->layer()->state().borderWidth;
  auto first = row(0);
  auto last = row(3);
  ASSERT_TRUE(first && last);
  // Both rows are converted to the table's coordinates, where they can be compared with its edges.
  // With a border of 1 the gap must be at least 3.
  const platform::Rect top = first->convertRect(first->bounds(), t.get());
  const platform::Rect bottom = last->convertRect(last->bounds(), t.get());
  EXPECT_GE(top.minY() - t->bounds().minY(), border + 2) << "a gap above the first row";
  EXPECT_GE(t->bounds().maxY() - bottom.maxY(), border + 2) << "a gap below the last row";
  EXPECT_LE(t->contentSize().height, t->bounds().size.height) << "all four show without scrolling";
  // A picture is written only when the variable names a folder; the checks above do not depend on
  // it.
  if (const char* dir = std::getenv("KELTAR_SNAPSHOT_DIR"); dir && *dir) {
    std::filesystem::create_directories(dir);
    platform::writeScreenSnapshot(std::filesystem::path(dir) / "VQPwdLoginView-accounts.png");
  }
}

// The name field is empty, so no row is the shown account and the middle one can be deleted. The
// list stays open and nothing is submitted.
TEST_F(VQPwdLoginViewTest, DeletingARowRemovesTheAccountFromTheStoreAndTheTable) {
  saveAccounts({"account_1", "account_2", "account_3"});
  openDropDown();
  auto doomed = row(1);
  ASSERT_TRUE(doomed);
  ASSERT_EQ(doomed->nameL()->text(), "account_2");
  platform::tap(*doomed->closeBtn());
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"account_3", "account_1"}));
  ASSERT_EQ(table()->numberOfRows(0), 2);
  // The rows below move up, so account_1 is now at index 1 and has to be looked up again.
  EXPECT_EQ(row(1)->nameL()->text(), "account_1");
  EXPECT_FALSE(table()->isHidden());
  EXPECT_TRUE(sent.empty());
  // After a relaunch the names must come from what was saved, which shows that the deletion was
  // stored and not just made in memory.
  env.relaunch();
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"account_3", "account_1"}));
}

// The newest account is row 0, so row 1 is account_1. Choosing it replaces both the name and the
// password typed before, closes the list and leaves the submit to the player.
TEST_F(VQPwdLoginViewTest, ChoosingARowFillsTheFieldsAndClosesTheDropDown) {
  saveAccounts({"account_1", "account_2"});
  screen.form->nameF()->setText("account_2");
  screen.form->pwdF()->setText("typed");
  openDropDown();
  auto chosen = row(1);
  ASSERT_TRUE(chosen);
  // The touch lands on a label inside the row and must still count as choosing the row.
  platform::tap(*chosen->nameL());
  EXPECT_EQ(screen.form->nameF()->text(), "account_1");
  EXPECT_EQ(screen.form->pwdF()->text(), "pw_account_1");
  EXPECT_TRUE(table()->isHidden());
  EXPECT_FALSE(screen.form->showUsersBtn()->isSelected());
  EXPECT_TRUE(sent.empty());
  // Opening the list again follows the new name: account_1 in row 1 loses its delete button and
  // account_2 in row 0 gets one.
  openDropDown();
  EXPECT_FALSE(row(0)->closeBtn()->isHidden());
  EXPECT_TRUE(row(1)->closeBtn()->isHidden());
}

// An empty store does not keep the list from opening: it shows with no rows.
TEST_F(VQPwdLoginViewTest, WithNoSavedAccountsTheDropDownIsEmpty) {
  openDropDown();
  EXPECT_EQ(table()->numberOfRows(0), 0);
  EXPECT_FALSE(table()->isHidden());
}

}  // namespace
}  // namespace keltar
