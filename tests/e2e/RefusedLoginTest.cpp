/*
 * Drives password logins that the server turns down and checks what the panel shows and what the
 * game is told. A wrong password reaches both and leaves the form usable for another try. A client
 * below the minimum version gets a prompt that covers the panel, while the game hears neither
 * success nor failure.
 */
#include <gtest/gtest.h>

#include "platform/ui/ProgressHUD.h"
#include "sdk/core/ShareVale.h"
#include "tests/support/LoginSteps.h"

namespace keltar::testing {
namespace {

using RefusedLogin = LoginFixture;

TEST_F(RefusedLogin, AWrongPasswordIsToldOnThePanelAndToTheGameAndThePlayerTriesAgain) {
  openLogin();
  ASSERT_TRUE(typeInto("pwdLoginName", kAdult));
  ASSERT_TRUE(typeInto("pwdLoginPassword", "not-the-password"));
  ASSERT_TRUE(tapOn("pwdLoginSubmit"));
  ASSERT_TRUE(waitFor([&] { return !host.failures.empty(); }));
  // Copies the recorded failure, so the message can be compared with the toast's label.
  const auto [code, message] = host.failures[0];
  EXPECT_EQ(code, 0);  // the server's status
  EXPECT_FALSE(message.empty());
  EXPECT_TRUE(holdsLabel(*loginVC()->loginView(), message));  // the toast is over the panel
  settle(platform::ProgressHUD::kFadeDuration);
  EXPECT_FALSE(platform::ProgressHUD::HUDForView(loginVC()->loginView()));
  EXPECT_EQ(ShareVale::sharedInstance().loginStyle(), LoginStyle::backedOutOfRealName);

  // Only the password is typed again; the name is still in its field after the refusal.
  ASSERT_TRUE(typeInto("pwdLoginPassword", kAdultPassword));
  ASSERT_TRUE(tapOn("pwdLoginSubmit"));
  ASSERT_TRUE(waitFor([&] { return find("notice") != nullptr; }));
  ASSERT_TRUE(tapOn("noticeClose"));
  ASSERT_TRUE(waitFor([&] { return !host.successes.empty(); }));
  // The failures were not cleared, so a count of one means the second try added none.
  EXPECT_EQ(host.failures.size(), 1u);
}

TEST_F(RefusedLogin, AClientTooOldGetsTheUpdatePromptAndNothingElseCanBeDone) {
  admin("POST", "games/1001", {{"min_version", "9.0"}});
  const std::string download = "https://download.keltar.example/demo";
  openLogin();
  ASSERT_TRUE(typeInto("pwdLoginName", kAdult));
  ASSERT_TRUE(typeInto("pwdLoginPassword", kAdultPassword));
  ASSERT_TRUE(tapOn("pwdLoginSubmit"));
  ASSERT_TRUE(waitFor([&] { return find("updateView") != nullptr; }));
  // A result sent late would still be caught by the two checks below.
  settle(5);
  EXPECT_TRUE(host.failures.empty());
  EXPECT_TRUE(host.successes.empty());
  auto vc = loginVC();
  auto cover = vc->coverView();
  EXPECT_EQ(cover->superview(), vc->loginView());
  EXPECT_EQ(cover->frame(), vc->loginView()->bounds());
  EXPECT_EQ(cover->backgroundColor(), platform::Color::rgb(0, 0, 0, 0.2));
  EXPECT_EQ(vc->updateView()->center(), (platform::Point{cover->bounds().size.width / 2, cover->bounds().size.height / 2}));
  EXPECT_EQ(vc->updateView()->url(), download);
  EXPECT_FALSE(holdsLabel(*vc->loginView(), download));  // no toast of the address

  // Every form and tab is under the cover (or the prompt).
  EXPECT_FALSE(tapOn("pwdLoginSubmit"));
  platform::tap(*vc->btnsView()->viewWithTag(12));
  EXPECT_EQ(vc->nowBtn(), vc->oneBtn());
  settle(5);
  EXPECT_TRUE(host.failures.empty());

  // A reference to the live list, so its size grows with the taps below; the earlier count is kept
  // apart.
  const auto& opened = platform::Application::shared().openedURLs();
  const std::size_t before = opened.size();
  ASSERT_TRUE(tapOn("updateBtn"));
  // The prompt stays up after the first tap, and a second tap opens the address again.
  ASSERT_TRUE(tapOn("updateBtn"));
  ASSERT_EQ(opened.size(), before + 2);
  EXPECT_EQ(opened.back(), download);
  EXPECT_TRUE(find("updateView"));
  EXPECT_TRUE(loginVC());
}

}  // namespace
}  // namespace keltar::testing
