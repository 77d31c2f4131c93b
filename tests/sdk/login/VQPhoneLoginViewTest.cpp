/*
 * Drives the phone form against the emulator along its two paths. A submit is checked locally and
 * then handed to the login block, which the fixture records in `sent`; a code request goes to the
 * server and comes back as a toast and as the button's title and countdown. Toasts of earlier
 * steps may still be showing, so the tests compare counts or the latest text. Seconds pass by
 * fast-forwarding the main run loop, and where the order of two replies matters, fault servers
 * hold them until released.
 */
#include "sdk/login/VQPhoneLoginView.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/CountdownButton.h"
#include "platform/ui/EventGenerator.h"
#include "sdk/protocol/DecodeGzipBase64.h"
#include "sdk/protocol/SDKSettings.h"
#include "tests/sdk/login/LoginFormHarness.h"
#include "tests/support/EmulatorFixture.h"
#include "tests/support/FaultServer.h"

namespace keltar {
namespace {

using Sent = std::vector<std::tuple<std::string, std::string, std::string>>;

// Eleven characters long and not registered with the emulator, which sends it a code; kAdultPhone
// is refused there as registered.
const char* const kNewPhone = "13700137000";

class VQPhoneLoginViewTest : public testing::EmulatorFixture {
 protected:
  testing::FormOnScreen<VQPhoneLoginView> screen{"VQPhoneLoginView"};
  Sent sent;

  VQPhoneLoginViewTest() {
    screen.form->setLoginBlock([this](const std::string& phone, const std::string& code, const std::string& pwd) {
      sent.emplace_back(phone, code, pwd);
    });
  }

  std::shared_ptr<platform::CountdownButton> codeButton() {
    return screen.find<platform::CountdownButton>("phoneLoginGetCode");
  }
  // A tap flips the tick, so it is made only when the state differs. The assertion ends this
  // helper, not the test that called it.
  void setAgreement(bool ticked) {
    if (screen.form->protocalBtn()->isSelected() != ticked) platform::tap(*screen.find("phoneLoginAgree"));
    ASSERT_EQ(screen.form->protocalBtn()->isSelected(), ticked);
  }
  void tapCodeButton(const std::string& phone) {
    screen.form->phoneF()->setText(phone);
    platform::tap(*codeButton());
  }
  // The title tells the two idle states apart: "获取验证码" before a countdown or after a refusal,
  // "重新获取" once a countdown has run out.
  void expectIdle(const std::string& title) {
    EXPECT_TRUE(codeButton()->isEnabled());
    EXPECT_EQ(codeButton()->currentTitle(), title);
  }
};

// The cases run in the order of the checks, and the first one that fails gives the single message.
// Ten and twelve characters are refused, eleven pass; the last case has eleven characters in 33
// bytes of UTF-8, so the length is not counted in bytes.
TEST_F(VQPhoneLoginViewTest, SubmitChecksPhoneLengthCodePasswordAndOnlyThenTheAgreement) {
  struct Case {
    const char* phone;
    const char* code;
    const char* password;
    bool agreed;
    const char* message;  // null: handed to the login block
  } cases[] = {
      {"", "", "", false, "请检查手机号"},
      {"1380013800", "1234", "x", true, "请检查手机号"},
      {"138001380001", "1234", "x", true, "请检查手机号"},
      {kNewPhone, "", "", false, "输入验证码"},
      {kNewPhone, "1234", "", false, "输入密码"},
      {kNewPhone, "1234", "x", false, "请查看用户协议"},
      {kNewPhone, "1234", "x", true, nullptr},
      {"一二三四五六七八九十壹", "c", "p", true, nullptr},  // only the length is checked
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.phone) + "/" + c.code + "/" + c.password);
    sent.clear();
    // No time passes between the cases, so earlier toasts can still be there; the count before the
    // tap shows whether this submit added one.
    const auto toastsBefore = screen.toasts().size();
    screen.form->phoneF()->setText(c.phone);
    screen.form->codeF()->setText(c.code);
    screen.form->pwdF()->setText(c.password);
    setAgreement(c.agreed);
    platform::tap(*screen.find("phoneLoginSubmit"));
    if (c.message) {
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(screen.toasts().size(), toastsBefore + 1);
      EXPECT_EQ(screen.lastToast(), c.message);
    } else {
      EXPECT_EQ(sent, (Sent{{c.phone, c.code, c.password}}));
      EXPECT_EQ(screen.toasts().size(), toastsBefore);
    }
  }
}

// The length is checked before a request is made: one toast appears, the server holds no code for
// the number and the button stays as it was.
TEST_F(VQPhoneLoginViewTest, APhoneOfTheWrongLengthGetsNoCode) {
  for (const char* phone : {"1370013700", "137001370001", ""}) {
    SCOPED_TRACE(phone);
    const auto toastsBefore = screen.toasts().size();
    tapCodeButton(phone);
    // Lets queued work run, so that a request sent by mistake would have its chance to show.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen.toasts().size(), toastsBefore + 1);
    EXPECT_EQ(screen.lastToast(), "请检查手机号");
    EXPECT_EQ(smsCode(phone), "");
    expectIdle("获取验证码");
  }
}

// The countdown starts at 30 when the reply arrives. One second gives 29, 28 more give 1, and the
// last one brings the button back with the title for another try. The unticked agreement does not
// stand in the way, since it matters for the submit alone.
TEST_F(VQPhoneLoginViewTest, ASentCodeCountsThirtySecondsDownOnTheButtonWithoutTheAgreement) {
  setAgreement(false);
  tapCodeButton(kNewPhone);
  ASSERT_TRUE(waitFor([&] { return screen.lastToast() == "验证码已发送"; }));
  EXPECT_EQ(smsCode(kNewPhone).size(), 6u);
  EXPECT_FALSE(codeButton()->isEnabled());
  EXPECT_EQ(codeButton()->currentTitle(), "剩余30秒");
  auto& loop = platform::RunLoop::main();
  loop.fastForwardBy(1);
  EXPECT_EQ(codeButton()->currentTitle(), "剩余29秒");
  loop.fastForwardBy(28);
  EXPECT_EQ(codeButton()->currentTitle(), "剩余1秒");
  EXPECT_FALSE(codeButton()->isEnabled());
  platform::tap(*codeButton());  // a disabled button sends nothing
  loop.fastForwardBy(1);
  expectIdle("重新获取");
  // Another minute without a change shows that the countdown has stopped, not just reached its
  // end.
  loop.fastForwardBy(60);
  expectIdle("重新获取");

  // From the finished state, a refused request goes back to the first title.
  tapCodeButton(testing::kAdultPhone);
  ASSERT_TRUE(waitFor([&] { return screen.lastToast() == "该手机号已注册"; }));
  expectIdle("获取验证码");
}

TEST_F(VQPhoneLoginViewTest, ARefusedOrUnsentRequestShowsWhyAndLeavesTheButtonUsable) {
  tapCodeButton(testing::kAdultPhone);
  ASSERT_TRUE(waitFor([&] { return screen.lastToast() == "该手机号已注册"; }));
  expectIdle("获取验证码");

  server.stop();
  tapCodeButton(kNewPhone);
  // This text differs from the refusal above, so the wait cannot end on the older toast.
  ASSERT_TRUE(waitFor([&] { return screen.lastToast() == "无法连接服务器"; }));
  expectIdle("获取验证码");
}

// Two taps before the first answer: the code is sent, then the second request is refused. The
// button ends up usable with the first title and no countdown left running under it.
TEST_F(VQPhoneLoginViewTest, ARefusalAfterASentCodeStopsTheCountdown) {
  const KeyTable& keys = SDKSettings::shared().values()->bodyKeyTable;
  testing::FaultServer sends(testing::Fault::hold);
  testing::FaultServer refuses(testing::Fault::hold);
  // Replies are encoded with the body keys the form decodes with. A "z" of 1 is taken as sent and
  // 0 as refused, and "d" is the text of the toast.
  sends.setReleasedReply(DecodeGzipBase64::encodeReply({{"z", 1}, {"d", "验证码已发送"}}, keys).value_or(""));
  refuses.setReleasedReply(DecodeGzipBase64::encodeReply({{"z", 0}, {"d", "请求过于频繁"}}, keys).value_or(""));
  SDKSettings::shared().setApiBaseURL(sends.apiBaseURL());
  tapCodeButton(kNewPhone);
  // The first request must have reached its server before the address changes; then each server
  // holds one of the two and the test decides which answer comes first.
  ASSERT_TRUE(sends.waitForRequests(1));
  SDKSettings::shared().setApiBaseURL(refuses.apiBaseURL());
  tapCodeButton(kNewPhone);
  ASSERT_TRUE(refuses.waitForRequests(1));

  sends.release();
  ASSERT_TRUE(waitFor([&] { return screen.lastToast() == "验证码已发送"; }));
  EXPECT_EQ(codeButton()->currentTitle(), "剩余30秒");
  refuses.release();
  // The refusal arrives while the button counts down from 30, so it has to stop a countdown that
  // the other reply started.
  ASSERT_TRUE(waitFor([&] { return screen.lastToast() == "请求过于频繁"; }));
  expectIdle("获取验证码");
  auto& loop = platform::RunLoop::main();
  // One second would show the next tick of a surviving countdown; the thirty after it cover its
  // end, which would change the title to "重新获取".
  loop.fastForwardBy(1);
  expectIdle("获取验证码");
  loop.fastForwardBy(30);
  expectIdle("获取验证码");
}

}  // namespace
}  // namespace keltar
