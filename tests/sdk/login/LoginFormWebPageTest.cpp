/*
 * Taps the web links on the login forms and follows the page each tap puts on the host's
 * navigation stack. The fixture's constructor points the shared settings at the emulator's server
 * before a form exists; expectPage then shows the form, taps the link and waits for the page to
 * load. The tests supply the form, the link and the expected address and name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/EventGenerator.h"
#include "platform/ui/NavigationController.h"
#include "sdk/login/VQPhoneLoginView.h"
#include "sdk/login/VQPwdLoginView.h"
#include "sdk/login/VQRandomLoginView.h"
#include "sdk/protocol/SDKSettings.h"
#include "sdk/web/VQSuWebVC.h"
#include "tests/sdk/login/LoginFormHarness.h"
#include "tests/support/EmulatorFixture.h"

namespace keltar {
namespace {

class LoginFormWebPageTest : public testing::EmulatorFixture {
 protected:
  LoginFormWebPageTest() {
    // A copy of the current values is changed and set back whole, so settings not named here keep
    // theirs.
    SettingsValues values = *SDKSettings::shared().values();
    values.apiBaseURL = server.apiBaseURL();
    values.forgotPageURL = server.forgotPageURL();
    SDKSettings::shared().setValues(values);
  }

  // Taps the form's link: the page on top of the host's navigation stack shows `url`.
  template <class Form>
  void expectPage(const std::string& layout, const std::string& link, const std::string& url, const std::string& name) {
    SCOPED_TRACE(layout);
    testing::FormOnScreen<Form> screen(layout);
    ASSERT_TRUE(screen.form);
    platform::tap(*screen.find(link));
    // The host is the first controller and the page the second; a tap that pushed nothing would
    // leave 1.
    ASSERT_EQ(screen.nav->viewControllers().size(), 2u);
    auto page = std::dynamic_pointer_cast<VQSuWebVC>(screen.nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url(), url);
    EXPECT_EQ(page->name(), name);
    EXPECT_TRUE(page->isShowSuperVc());
    // A web view that has not begun is not loading either, so the wait also asks for a title.
    ASSERT_TRUE(waitFor([&] { return page->webView() && !page->webView()->isLoading() && !page->webView()->title().empty(); }));
    EXPECT_EQ(page->webView()->url(), url);
  }
};

TEST_F(LoginFormWebPageTest, ForgottenPasswordOpensTheResetPage) {
  expectPage<VQPwdLoginView>("VQPwdLoginView", "pwdLoginForget", server.forgotPageURL(), "忘记密码");
}

TEST_F(LoginFormWebPageTest, BothRegistrationsOpenTheUserAgreement) {
  const std::string agreement = server.apiBaseURL() + "Agreement/xieyi";
  expectPage<VQPhoneLoginView>("VQPhoneLoginView", "phoneLoginAgreement", agreement, "用户协议");
  expectPage<VQRandomLoginView>("VQRandomLoginView", "randomLoginAgreement", agreement, "用户协议");
}

}  // namespace
}  // namespace keltar
