// The user center's page against the operator emulator: what the profile fills in, the welfare
// text, the pages and screens each part opens, the two forms, the copy and the switches, and the
// failures of the profile load.
#include "sdk/assistant/VQSuUserVC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Pasteboard.h"
#include "sdk/assistant/VQSuActivityVC.h"
#include "sdk/assistant/VQSuGiftVC.h"
#include "sdk/assistant/VQSuHomeMsgModel.h"
#include "sdk/assistant/VQSuServerVC.h"
#include "sdk/assistant/VQUserMsgVC.h"
#include "sdk/core/ShareVale.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/login/VQSuForgetView.h"
#include "sdk/login/VQSuRzView.h"
#include "sdk/net/HBXRvkNetTool.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/ui/HBXWindowManager.h"
#include "sdk/web/VQSuWebVC.h"
#include "tests/sdk/assistant/VQSuUserVCSteps.h"

namespace keltar::testing {
namespace {

using platform::Button;

constexpr const char* kNewPlayer = "center_player";
constexpr const char* kNewPassword = "secret123";

class VQSuUserVCTest : public UserCenterTest {
 protected:
  // A new account: no real name, no phone.
  void logInNewPlayer() {
    ASSERT_TRUE(admin("POST", "accounts", {{"username", kNewPlayer}, {"password", kNewPassword}})["ok"]);
    ASSERT_TRUE(logIn(kNewPlayer, kNewPassword));
  }
  void setWelfare(const std::string& text) {
    ASSERT_TRUE(admin("POST", std::string("games/") + kGameId, {{"welfare", text}})["ok"]);
  }
  // The web page on top of the stack; it is popped again after the checks.
  std::shared_ptr<VQSuWebVC> webPage() { return std::dynamic_pointer_cast<VQSuWebVC>(top()); }
  void comeBack() {
    navigation()->popToRootViewController(false);
    settle();
  }
};

TEST_F(VQSuUserVCTest, WelfareTextIsCutAtThreeLinesWithAnExpandButton) {
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  ASSERT_TRUE(openLoaded());
  const double threeLines = VQSuUserVC::welfareThreeLines();
  struct Case {
    std::string text;
    bool cut;
  } cases[] = {
      {"首充双倍：首次充值任意金额可获得双倍元宝。", false},
      {"第一行\n第二行\n第三行", false},
      {"第一行\n第二行\n第三行\n第四行", true},
      {std::string(300, 'w'), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    setWelfare(c.text);
    userCenter->loadData();
    ASSERT_TRUE(waitFor([&] { return userCenter->fuliL()->text() == c.text; }));
    userCenter->view()->layoutIfNeeded();
    auto more = userCenter->fuliMoreBtn();
    const double real = getHeightWithText(c.text, userCenter->fuliL()->bounds().size.width, 13);
    EXPECT_EQ(userCenter->fuliRealHeight(), real);
    EXPECT_EQ(real > threeLines, c.cut);
    EXPECT_EQ(more->isHidden(), !c.cut);
    EXPECT_EQ(userCenter->fuliHeight()->constant(), c.cut ? threeLines : real);
    EXPECT_EQ(userCenter->fuliBottom()->constant(), c.cut ? 40 : 15);
    EXPECT_EQ(userCenter->fuliL()->frame().size.height, userCenter->fuliHeight()->constant());
    if (!c.cut) continue;
    tapPart("fuliMoreBtn");
    userCenter->view()->layoutIfNeeded();
    EXPECT_TRUE(more->isSelected());
    EXPECT_EQ(userCenter->fuliL()->frame().size.height, real);
    EXPECT_EQ(userCenter->fuliBottom()->constant(), 40);
    const auto fuliView = userCenter->fuliL()->superview();
    EXPECT_EQ(fuliView->frame().size.height, userCenter->fuliL()->frame().maxY() + 40);
    tapPart("fuliMoreBtn");
    userCenter->view()->layoutIfNeeded();
    EXPECT_FALSE(more->isSelected());
    EXPECT_EQ(userCenter->fuliL()->frame().size.height, threeLines);
  }
}

// Coming back to the page reloads it, which cuts an expanded welfare text to three lines again:
// what the label then draws fits its three-line box (its first lines, not the middle of all).
TEST_F(VQSuUserVCTest, AReloadCutsAnExpandedWelfareTextToItsFirstThreeLines) {
  setWelfare("第一行\n第二行\n第三行\n第四行\n第五行");
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  ASSERT_TRUE(openLoaded());
  const double threeLines = VQSuUserVC::welfareThreeLines();
  tapPart("fuliMoreBtn");
  ASSERT_GT(userCenter->fuliHeight()->constant(), threeLines);
  tapPart("agreementRow");
  ASSERT_TRUE(webPage());
  comeBack();
  ASSERT_TRUE(waitFor([&] { return userCenter->fuliHeight()->constant() == threeLines; }));
  userCenter->view()->layoutIfNeeded();
  auto label = userCenter->fuliL();
  EXPECT_EQ(label->frame().size.height, threeLines);
  EXPECT_LE(label->sizeThatFits({label->bounds().size.width, 1000}).height, threeLines);
}

// An empty nickname shows "昵称"; the badge shows the unread count and drops by one for each
// read the message centre confirms, hidden once it reaches 0.
TEST_F(VQSuUserVCTest, NicknameFallbackAndTheBadge) {
  ASSERT_TRUE(admin("POST", std::string("accounts/") + kAdult, {{"nickname", ""}})["ok"]);
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  ASSERT_TRUE(openLoaded());
  EXPECT_EQ(userCenter->nickL()->text(), "昵称");
  auto badge = userCenter->msgNumL();
  ASSERT_FALSE(badge->isHidden());
  EXPECT_EQ(badge->text(), "3");
  auto confirmedRead = userCenter->msgRefreshBlock();
  confirmedRead();
  EXPECT_EQ(badge->text(), "2");
  confirmedRead();
  EXPECT_EQ(badge->text(), "1");
  EXPECT_FALSE(badge->isHidden());
  confirmedRead();
  EXPECT_EQ(badge->text(), "0");
  EXPECT_TRUE(badge->isHidden());
  badge->setHidden(false);  // every message read on the server: the next load hides it
  int answered = 0;
  const platform::Value rows = admin("GET", "messages")["rows"];
  for (const auto& row : rows) {
    HBXRvkNetTool::sharedTool().PostWithURLString(
        "Mynews/news", {{"id", row["id"]}, {"username", kAdult}}, [&](platform::Value) { ++answered; },
        [&](platform::HttpError) { ++answered; });
  }
  ASSERT_TRUE(waitFor([&] { return answered == int(rows.size()); }));
  userCenter->loadData();
  EXPECT_TRUE(waitFor([&] { return badge->isHidden(); }));
  auto gone = std::weak_ptr<VQSuUserVC>(userCenter);
  tapPart("closeBtn");
  userCenter.reset();
  platform::RunLoop::main().fastForwardBy(1);
  EXPECT_TRUE(gone.expired());
  confirmedRead();  // the user center is gone: nothing happens
}

TEST_F(VQSuUserVCTest, EachPartOpensItsWebPage) {
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  ASSERT_TRUE(openLoaded());
  const std::string api = EndpointTable::apiBaseURL();
  struct Case {
    const char* part;
    const char* title;
    std::string address;  // the page's address begins with it
  } cases[] = {
      {"userRow", "用户设置", EndpointTable::userPageURL() + "?gid=" + kGameId + "&"},
      {"iconView", "用户设置", EndpointTable::userPageURL() + "?gid=" + kGameId + "&"},
      {"agreementRow", "用户隐私协议", api + "Agreement/xieyi"},
      {"platBtn", "平台专属活动", server.baseURL() + "appview/News/show?id=1"},
      {"shortcut12", "客服", api + "Servicesdk/index?gid=" + kGameId + "&"},
      {"activityTable", "活动详情", userCenter->msgArr()[1]->url},  // the middle row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    tapPart(c.part);
    auto web = webPage();
    ASSERT_TRUE(web);
    EXPECT_EQ(web->name(), c.title);
    EXPECT_EQ(web->url().substr(0, c.address.size()), c.address);
    EXPECT_TRUE(web->isShowSuperVc());
    EXPECT_EQ(navigation()->viewControllers().size(), 2u);
    comeBack();
  }
}

TEST_F(VQSuUserVCTest, ShortcutsAndListsOpenTheirScreensAndThirteenAndFourteenNothing) {
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  ASSERT_TRUE(openLoaded());
  tapPart("shortcut10");
  EXPECT_TRUE(std::dynamic_pointer_cast<VQSuServerVC>(top()));
  comeBack();
  tapPart("shortcut11");
  EXPECT_TRUE(std::dynamic_pointer_cast<VQSuGiftVC>(top()));
  comeBack();
  tapPart("moreActivityBtn");
  EXPECT_TRUE(std::dynamic_pointer_cast<VQSuActivityVC>(top()));
  comeBack();
  tapPart("msgRow");
  EXPECT_TRUE(std::dynamic_pointer_cast<VQUserMsgVC>(top()));
  comeBack();
  for (const char* nothing : {"shortcut13", "shortcut14"}) {
    tapPart(nothing);
    EXPECT_EQ(top(), userCenter) << nothing;
    EXPECT_FALSE(userCenter->presentedViewController()) << nothing;
  }
}

// Real name is offered until the account is verified; the form sits on the dimming layer and
// leaves with it.
TEST_F(VQSuUserVCTest, RealNameOnlyUntilVerified) {
  logInNewPlayer();
  ASSERT_TRUE(openLoaded());
  EXPECT_EQ(userCenter->rzL()->text(), "未认证");
  tapPart("rzRow");
  auto form = userCenter->rzView();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->superview(), userCenter->coverView());
  EXPECT_EQ(userCenter->coverView()->superview(), userCenter->view());
  EXPECT_EQ(form->center(), userCenter->coverView()->bounds().center());
  EXPECT_TRUE(form->isShowCover());
  ASSERT_TRUE(platform::type(*form->nameF(), "张三"));
  ASSERT_TRUE(platform::type(*form->codeF(), "11010519491231002X"));
  platform::tap(*part<Button>(*form, "commitBtn"));
  ASSERT_TRUE(waitFor([&] { return userCenter->isRz(); }));
  EXPECT_EQ(toastTexts(*userCenter->view()), std::vector<std::string>{"认证成功"});
  EXPECT_EQ(userCenter->rzL()->text(), "已认证");
  EXPECT_EQ(userCenter->rzL()->textColor(), platform::Color::white(1.0 / 3));
  EXPECT_FALSE(userCenter->coverView()->superview());
  tapPart("rzRow");
  EXPECT_FALSE(userCenter->coverView()->superview());
}

// With a bound phone the reset form opens over the page; without one the player is told to bind
// a phone and sent to the user page.
TEST_F(VQSuUserVCTest, ChangingThePasswordNeedsABoundPhone) {
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  ASSERT_TRUE(openLoaded());
  tapPart("pwdRow");
  auto form = userCenter->forgetView();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->superview(), userCenter->coverView());
  EXPECT_EQ(form->center(), userCenter->coverView()->center());
  EXPECT_TRUE(form->isShowCover());
  form->doClose();
  EXPECT_FALSE(userCenter->coverView()->superview());

  ASSERT_TRUE(admin("POST", std::string("accounts/") + kAdult, {{"phone", nullptr}})["ok"]);
  userCenter->loadData();
  ASSERT_TRUE(waitFor([&] { return platform::intValue(userCenter->dic()["uinfo"]["mobile"]) == 0; }));
  tapPart("pwdRow");
  EXPECT_FALSE(userCenter->coverView()->superview());
  EXPECT_EQ(toastTexts(*HBXWindowManager::topWindow()), std::vector<std::string>{"请先绑定手机号"});
  auto web = webPage();
  ASSERT_TRUE(web);
  EXPECT_EQ(web->name(), "用户设置");
}

TEST_F(VQSuUserVCTest, CopyTheAccountAndSwitchAutoLogin) {
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  ASSERT_TRUE(openLoaded());
  platform::Pasteboard::general().setString("");
  platform::tap(*find("copyBtn"));
  EXPECT_EQ(platform::Pasteboard::general().string(), kAdult);
  EXPECT_TRUE(toastTexts(*userCenter->view()).empty());
  platform::RunLoop::main().fastForwardBy(0.1);
  EXPECT_EQ(toastTexts(*userCenter->view()), std::vector<std::string>{"账号复制成功"});

  auto& session = ShareVale::sharedInstance();
  auto autoLogin = userCenter->autoLoginBtn();
  ASSERT_TRUE(autoLogin->isSelected());
  tapPart("autoLoginBtn");
  EXPECT_FALSE(autoLogin->isSelected());
  EXPECT_TRUE(session.isNotAutoLogin());
  tapPart("autoLoginBtn");
  EXPECT_TRUE(autoLogin->isSelected());
  EXPECT_FALSE(session.isNotAutoLogin());
}

// A refused profile shows the server's message and asks for no activities; an unreachable
// server shows "服务器错误" and the page keeps what it showed.
TEST_F(VQSuUserVCTest, ProfileFailuresAreToldAndKeepThePage) {
  ShareVale::sharedInstance().setUserName(std::string("never_logged_in"));
  ASSERT_TRUE(open());
  ASSERT_TRUE(waitFor([&] { return !toastTexts(*userCenter->view()).empty(); }));
  EXPECT_EQ(toastTexts(*userCenter->view()), std::vector<std::string>{"请先登录"});
  EXPECT_TRUE(userCenter->dic().is_null());
  EXPECT_TRUE(userCenter->msgArr().empty());
  EXPECT_EQ(userCenter->nickL()->text(), "昵称");

  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  userCenter->loadData();
  ASSERT_TRUE(waitFor([&] { return userCenter->msgArr().size() == 3; }));
  server.stop();
  platform::RunLoop::main().fastForwardBy(3);
  userCenter->loadData();
  ASSERT_TRUE(waitFor([&] { return !toastTexts(*userCenter->view()).empty(); }));
  EXPECT_EQ(toastTexts(*userCenter->view()), std::vector<std::string>{"服务器错误"});
  EXPECT_EQ(userCenter->nickL()->text(), "成年测试员");
  EXPECT_EQ(userCenter->msgArr().size(), 3u);
}

// The first appearance loads once; each return from a pushed screen loads again. Every load of
// an account without a session is refused with one toast, which counts the loads.
TEST_F(VQSuUserVCTest, TheFirstAppearanceLoadsOnceAndEachReturnAgain) {
  ShareVale::sharedInstance().setUserName(std::string("never_logged_in"));
  ASSERT_TRUE(open());
  ASSERT_TRUE(waitFor([&] { return !toastTexts(*userCenter->view()).empty(); }));
  platform::RunLoop::main().fastForwardBy(0.5);
  EXPECT_EQ(toastTexts(*userCenter->view()).size(), 1u);
  platform::RunLoop::main().fastForwardBy(3);
  EXPECT_TRUE(toastTexts(*userCenter->view()).empty());
  for (int visit = 0; visit < 2; ++visit) {
    tapPart("agreementRow");
    ASSERT_TRUE(webPage());
    comeBack();
    ASSERT_TRUE(waitFor([&] { return !toastTexts(*userCenter->view()).empty(); }));
    platform::RunLoop::main().fastForwardBy(0.5);
    EXPECT_EQ(toastTexts(*userCenter->view()).size(), 1u);
    platform::RunLoop::main().fastForwardBy(3);
  }
}

}  // namespace
}  // namespace keltar::testing
