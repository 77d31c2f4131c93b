// Notice, role report, play-time report and logout report against the operator emulator.
#include "sdk/net/AccountCalls.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sdk/core/ShareVale.h"
#include "sdk/ui/SdkUiPresenter.h"
#include "tests/support/EmulatorFixture.h"

namespace keltar::testing {
namespace {

using platform::Value;

// Whether a label with the text is anywhere below the view.
bool showsText(const platform::View& view, const std::string& text) {
  for (const auto& sub : view.subviews()) {
    // The cast gives null for a subview that is not a label. Such a view is still searched below,
    // because a label may sit inside a plain container.
    auto label = std::dynamic_pointer_cast<platform::Label>(sub);
    if (label && label->text() == text) return true;
    if (showsText(*sub, text)) return true;
  }
  return false;
}

class SessionCallsTest : public EmulatorFixture {
 protected:
  // Success fills only notice, refusal fills only message and code. The flag done tells an
  // answered call with empty fields apart from a call nobody has answered.
  struct NoticeOutcome {
    bool done = false;
    std::shared_ptr<GetNotice> notice;
    CallText message;
    CallText code;
  };
  NoticeOutcome notice() {
    NoticeOutcome o;
    // Both callbacks set done, so the wait ends on a refusal as well as on success.
    GetNoticeWithSuccess(
        [&](std::shared_ptr<GetNotice> n) {
          o.notice = std::move(n);
          o.done = true;
        },
        [&](const CallText& message, const CallText& code) {
          o.message = message;
          o.code = code;
          o.done = true;
        });
    EXPECT_TRUE(waitFor([&] { return o.done; }));
    return o;
  }

  // The role report's outcome: nothing on success, else the failure's message.
  std::optional<CallText> reportRole(const Value& role) {
    bool done = false;
    // Two levels of empty: the outer optional is empty on success, while a failure without a text
    // would be a set optional holding an empty CallText. Comparing with nullopt therefore tests
    // for success only.
    std::optional<CallText> failure;
    SetRoleInfoWithInfoDic(
        role, [&] { done = true; },
        [&](const CallText& message) {
          failure = message;
          done = true;
        });
    EXPECT_TRUE(waitFor([&] { return done; }));
    return failure;
  }

  // The lockout messages of one play-time report, once its reply has arrived.
  std::vector<CallText> reportPlayTime() {
    std::vector<CallText> lockouts;
    // The block runs only for a lockout, so silence is a valid answer and there is no flag to wait
    // for. Running the loop until idle lets the reply arrive before the list is read.
    doUploadUserOlineTimeBlock([&](const CallText& message) { lockouts.push_back(message); });
    platform::RunLoop::main().runUntilIdle();
    return lockouts;
  }
};

TEST_F(SessionCallsTest, NoticeOfTheGameAndItsRefusal) {
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  const NoticeOutcome seeded = notice();
  ASSERT_TRUE(seeded.notice) << seeded.message.value_or("-");
  EXPECT_EQ(seeded.notice->noticeId(), "1");
  EXPECT_EQ(seeded.notice->status(), "0");
  EXPECT_NE(seeded.notice->content().value_or("").find("欢迎"), std::string::npos);
  EXPECT_EQ(seeded.notice->code(), "1");

  // Switching the seeded notice off leaves the login untouched, so the second call fails for want
  // of a notice and not for want of a session.
  ASSERT_TRUE(admin("POST", "notices/1", {{"active", false}})["ok"]);
  const NoticeOutcome none = notice();
  EXPECT_FALSE(none.notice);
  EXPECT_EQ(none.message, "获取失败");
  EXPECT_EQ(none.code, "0");
}

TEST_F(SessionCallsTest, RoleReportOfTheLoggedInPlayer) {
  const Value role = {{"roleId", "test001"}, {"roleName", "测试员"}, {"roleLevel", 12},
                      {"zoneId", "888"},     {"zoneName", "NO.1"},   {"ext", ""}};
  EXPECT_EQ(reportRole(role), std::optional<CallText>(std::string("信息错误")));  // no session yet

  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  EXPECT_EQ(reportRole(role), std::nullopt);
  Value withoutRole = role;
  withoutRole.erase("roleId");  // sent as the empty text, which the server refuses
  EXPECT_EQ(reportRole(withoutRole), std::optional<CallText>(std::string("信息错误")));
}

TEST_F(SessionCallsTest, PlayTimeReportCallsBackOnlyWhenAMinorsTimeIsUsedUp) {
  // With this allowance the minor's first report still passes and the second one is answered with
  // the lockout.
  ASSERT_TRUE(admin("POST", std::string("accounts/") + kMinor, {{"daily_allowance", 240}})["ok"]);
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  EXPECT_TRUE(reportPlayTime().empty());  // status 1

  ASSERT_TRUE(logIn(kMinor, kMinorPassword));
  EXPECT_TRUE(reportPlayTime().empty());
  const std::vector<CallText> lockout = reportPlayTime();
  ASSERT_EQ(lockout.size(), 1u);
  EXPECT_EQ(lockout[0], "您今日的游戏时间已用完，请明天再来");

  // Only the stored name changes, without a login. The report then goes out for an account the
  // server does not know, and that must not look like a lockout.
  ShareVale::sharedInstance().setUserName(std::string("nobody_here"));
  EXPECT_TRUE(reportPlayTime().empty());  // status 0
}

TEST_F(SessionCallsTest, LogoutShowsItsToastAndEndsTheSession) {
  SdkUiPresenter::install();
  auto window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
  window->makeKeyAndVisible();
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  const Value role = {{"roleId", "test001"}, {"roleName", "测试员"}, {"roleLevel", "1"},
                      {"zoneId", "888"},     {"zoneName", "NO.1"},   {"ext", ""}};
  ASSERT_EQ(reportRole(role), std::nullopt);
  EXPECT_FALSE(showsText(*window, "退出成功"));

  LonginOutSendToService();
  platform::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(showsText(*window, "退出成功"));
  EXPECT_EQ(reportRole(role), std::optional<CallText>(std::string("信息错误")));  // the session has ended
}

}  // namespace
}  // namespace keltar::testing
