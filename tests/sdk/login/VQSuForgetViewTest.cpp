// The user center's password reset: the local checks, the SMS code button's countdown, the reset
// against the emulator with its half-second close, and the server's failures.
#include "sdk/login/VQSuForgetView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventGenerator.h"
#include "sdk/protocol/SDKSettings.h"
#include "tests/sdk/login/LoginViewSteps.h"
#include "tests/support/EmulatorFixture.h"
#include "tests/support/FaultServer.h"

namespace keltar::testing {
namespace {

using platform::Button;
using platform::CountdownButton;
using platform::RunLoop;

// Shows the form on a cover layer that it has to remove together with itself. The tests read
// results from the toasts on the form, from the code button's title and state, and from whether
// form and cover still have a superview.
class VQSuForgetViewTest : public EmulatorFixture {
 protected:
  void SetUp() override {
    window = showWindow();
    form = loadView<VQSuForgetView>("VQSuForgetView");
    ASSERT_TRUE(form);
    // Tells the form that it sits on a cover, so that closing takes the cover away too.
    form->setIsShowCover(true);
    open();
    codeBtn = part<CountdownButton>(*form, "codeBtn");
  }

  // Puts the form on a fresh dimming layer, as the user center does.
  void open() {
    // A new cover each time, since a completed reset removes the old one; the form itself is
    // reused.
    cover = std::make_shared<platform::View>(window->bounds());
    window->addSubview(cover);
    form->setCenter(cover->bounds().center());
    cover->addSubview(form);
  }

  // Clears each field first because typing appends. An empty value leaves its field empty without
  // typing, which also makes the call usable for resetting the form between cases.
  void fill(const std::string& phone, const std::string& password, const std::string& code) {
    for (auto [field, text] : {std::pair{form->numF(), phone}, {form->pwdF(), password}, {form->codeF(), code}}) {
      field->setText("");
      if (!text.empty()) {
        EXPECT_TRUE(platform::type(*field, text));
      }
    }
  }

  // Taps the button and waits for the reply's toast; gives the newest toast.
  std::string tapAndWaitForToast(const std::string& id) {
    // Older toasts may still be visible, so a reply is recognized by the count rising above the
    // one taken before the tap.
    const std::size_t before = toastTexts(*form).size();
    platform::tap(*part<Button>(*form, id));
    if (!waitFor([&] { return toastTexts(*form).size() > before; })) return "(no toast)";
    return toastTexts(*form).back();
  }

  std::shared_ptr<platform::Window> window;
  std::shared_ptr<platform::View> cover;
  std::shared_ptr<VQSuForgetView> form;
  std::shared_ptr<CountdownButton> codeBtn;
};

// The order is phone, password, code: with everything empty the phone is reported, and a short
// password is reported ahead of a missing code. A phone number of 10 or 12 digits fails where 11
// pass.
TEST_F(VQSuForgetViewTest, TheFirstFailedCheckIsToldAndNothingIsSent) {
  // With a session in place, a request that slipped through could be answered by the server, which
  // would show as an extra toast.
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  struct Case {
    const char* phone;
    const char* password;
    const char* code;
    const char* message;
  } cases[] = {
      {"1380013800", "abcdef", "123456", "请输入正确的手机号"},
      {"138001380001", "abcdef", "123456", "请输入正确的手机号"},
      {"", "", "", "请输入正确的手机号"},
      {"13800138000", "abcde", "123456", "密码不少于6位"},
      {"13800138000", "abcde", "", "密码不少于6位"},
      {"13800138000", "abcdef", "", "请输入验证码"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phone) + "/" + c.password + "/" + c.code);
    fill(c.phone, c.password, c.code);
    platform::tap(*part<Button>(*form, "commitBtn"));
    RunLoop::main().runUntilIdle();  // a request sent would bring the server's toast too
    EXPECT_EQ(toastTexts(*form), std::vector<std::string>{c.message});
    // Lets the toast run out, so that the next row finds only its own.
    RunLoop::main().fastForwardBy(3);
  }
  // Lengths count UTF-16 units: two letters and two emoji make six.
  fill("13800138000", "", "123456");
  // Two letters plus two emoji of two units each give 6, although they are only 4 code points and
  // 10 bytes.
  form->pwdF()->setText("ab😀😀");
  platform::tap(*part<Button>(*form, "commitBtn"));
  ASSERT_TRUE(waitFor([&] { return !toastTexts(*form).empty(); }));
  // Any other message will do: it shows that the password got past the local length check.
  EXPECT_NE(toastTexts(*form).back(), "密码不少于6位");
}

// The title starts at 30 seconds and drops by one each second. After 29 steps it reads 1 and the
// button is still disabled; the thirtieth second enables it with the title for asking again.
TEST_F(VQSuForgetViewTest, ASentCodeCountsThirtySecondsDownToRequestAgain) {
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  fill(kAdultPhone, "", "");
  EXPECT_EQ(tapAndWaitForToast("codeBtn"), "验证码已发送");
  EXPECT_FALSE(smsCode(kAdultPhone).empty());
  EXPECT_FALSE(codeBtn->isEnabled());
  EXPECT_EQ(codeBtn->titleForState(platform::ControlStates::normal), "剩余30秒");
  for (int left = 29; left >= 1; --left) {
    RunLoop::main().fastForwardBy(1);
    ASSERT_EQ(codeBtn->titleForState(platform::ControlStates::normal), "剩余" + std::to_string(left) + "秒");
    ASSERT_FALSE(codeBtn->isEnabled());
  }
  platform::tap(*codeBtn);  // disabled: nothing is asked
  RunLoop::main().runUntilIdle();
  RunLoop::main().fastForwardBy(1);
  EXPECT_TRUE(codeBtn->isEnabled());
  EXPECT_EQ(codeBtn->titleForState(platform::ControlStates::normal), "重新获取");
  // The first toast has run out by now, and the tap on the disabled button has added none.
  EXPECT_TRUE(toastTexts(*form).empty());
  // A second request starts the countdown from 30 again instead of continuing the old one.
  EXPECT_EQ(tapAndWaitForToast("codeBtn"), "验证码已发送");
  EXPECT_EQ(codeBtn->titleForState(platform::ControlStates::normal), "剩余30秒");
}

// The code request holds the form weakly: a form the player closed before the reply is let go,
// and the late reply finds nothing to update.
TEST_F(VQSuForgetViewTest, AFormClosedBeforeTheCodeIsSentIsLetGo) {
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  fill(kAdultPhone, "", "");
  platform::tap(*codeBtn);
  std::weak_ptr<VQSuForgetView> closed = form;
  form->doClose();
  form.reset();
  codeBtn.reset();
  EXPECT_TRUE(closed.expired());
  EXPECT_TRUE(waitFor([&] { return !smsCode(kAdultPhone).empty(); }));
  RunLoop::main().fastForwardBy(1);
}

// The form does not check the phone before asking for a code, so the refusal comes from the
// server. The button must keep its first title and stay enabled, ready for another try.
TEST_F(VQSuForgetViewTest, ARefusedCodeRequestShowsTheServersAnswerAndLeavesTheButtonReady) {
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  for (const char* phone : {"", "123"}) {  // sent as typed
    SCOPED_TRACE(phone);
    fill(phone, "", "");
    EXPECT_EQ(tapAndWaitForToast("codeBtn"), "请输入正确的手机号");
    EXPECT_TRUE(codeBtn->isEnabled());
    EXPECT_EQ(codeBtn->titleForState(platform::ControlStates::normal), "获取验证码");
    RunLoop::main().fastForwardBy(3);
  }
}

// Two taps before the first answer: the code is sent, then the second request is refused. The
// button ends up usable with the first title and no countdown left running under it.
TEST_F(VQSuForgetViewTest, ARefusalAfterASentCodeStopsTheCountdown) {
  // Each request gets its own server, so the test decides which answer arrives first.
  FaultServer sends(Fault::hold);
  FaultServer refuses(Fault::hold);
  sends.setReleasedReply(R"({"a": 1, "b": "ok"})");
  refuses.setReleasedReply(R"({"a": 0, "b": "请求过于频繁"})");
  fill(kAdultPhone, "", "");
  SDKSettings::shared().setApiBaseURL(sends.apiBaseURL());
  platform::tap(*codeBtn);
  // The first request has to reach its server before the address changes for the second.
  ASSERT_TRUE(sends.waitForRequests(1));
  SDKSettings::shared().setApiBaseURL(refuses.apiBaseURL());
  // The button is still enabled here, because the countdown starts with the successful answer and
  // not with the tap.
  platform::tap(*codeBtn);
  ASSERT_TRUE(refuses.waitForRequests(1));

  sends.release();
  ASSERT_TRUE(waitFor([&] { return !toastTexts(*form).empty() && toastTexts(*form).back() == "验证码已发送"; }));
  EXPECT_EQ(codeBtn->titleForState(platform::ControlStates::normal), "剩余30秒");
  refuses.release();
  ASSERT_TRUE(waitFor([&] { return toastTexts(*form).back() == "请求过于频繁"; }));
  // The steps add up to 0, 1 and 31 seconds after the refusal. A countdown left running would
  // change the title at the first tick, or replace it with the ask-again title once it ran out.
  for (double step : {0.0, 1.0, 30.0}) {
    SCOPED_TRACE(step);
    RunLoop::main().fastForwardBy(step);
    EXPECT_TRUE(codeBtn->isEnabled());
    EXPECT_EQ(codeBtn->titleForState(platform::ControlStates::normal), "获取验证码");
  }
}

// The reset needs a code that the server has sent, so the code is requested first and then read
// back from the emulator with smsCode().
TEST_F(VQSuForgetViewTest, AResetThatTookClosesTheFormAndItsLayerHalfASecondLater) {
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  fill(kAdultPhone, "", "");
  ASSERT_EQ(tapAndWaitForToast("codeBtn"), "验证码已发送");
  fill(kAdultPhone, "newpass2026", smsCode(kAdultPhone));
  EXPECT_EQ(tapAndWaitForToast("commitBtn"), "密码修改成功");
  // The two steps enclose the half-second delay: at 0.49 seconds form and cover are still up, at
  // 0.51 both are gone.
  RunLoop::main().fastForwardBy(0.49);
  EXPECT_EQ(form->superview(), cover);
  EXPECT_EQ(cover->superview(), window);
  RunLoop::main().fastForwardBy(0.02);
  EXPECT_FALSE(form->superview());
  EXPECT_FALSE(cover->superview());
  // Shows the same form again; nothing typed for the finished reset may remain in it.
  open();
  for (const auto& field : {form->numF(), form->pwdF(), form->codeF()}) EXPECT_EQ(field->text(), "");
  // Logging in with the new password proves that the account itself changed, not just the form.
  EXPECT_TRUE(logIn(kAdult, "newpass2026"));
}

// Neither row has asked for a code, so "000000" is wrong in both. The second row still reports the
// phone, which shows that the server compares the number before it looks at the code.
TEST_F(VQSuForgetViewTest, ARefusedResetOnlyShowsTheServersText) {
  ASSERT_TRUE(logIn(kAdult, kAdultPassword));
  struct Case {
    const char* phone;
    const char* message;
  } cases[] = {
      {kAdultPhone, "验证码错误或已过期"},
      {"13900139000", "手机号与账号绑定的手机号不一致"},  // another account's phone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phone);
    fill(c.phone, "newpass2026", "000000");
    EXPECT_EQ(tapAndWaitForToast("commitBtn"), c.message);
    // Well past the half-second close, so a form still in place shows that none was scheduled. It
    // also clears the toast for the next row.
    RunLoop::main().fastForwardBy(3);
    EXPECT_EQ(form->superview(), cover);
    EXPECT_EQ(form->numF()->text(), c.phone);
    EXPECT_EQ(form->pwdF()->text(), "newpass2026");
    EXPECT_EQ(form->codeF()->text(), "000000");
  }
  // The old password still works, so neither refused attempt changed the account.
  EXPECT_TRUE(logIn(kAdult, kAdultPassword));
}

// Covers two failures that must read the same to the player: an answer that cannot be decoded, and
// no server at all. Both buttons are tried each time.
TEST_F(VQSuForgetViewTest, AServerThatCannotBeReachedOrAnswersGarbageIsAServerError) {
  FaultServer fault(Fault::undecodableBody);
  SDKSettings::shared().setApiBaseURL(fault.apiBaseURL());
  fill(kAdultPhone, "newpass2026", "123456");
  EXPECT_EQ(tapAndWaitForToast("commitBtn"), "服务器错误");
  EXPECT_EQ(tapAndWaitForToast("codeBtn"), "服务器错误");
  EXPECT_TRUE(codeBtn->isEnabled());
  // Stops the emulator and then points the form back at its address, where nothing answers any
  // more.
  server.stop();
  SDKSettings::shared().setApiBaseURL(server.apiBaseURL());
  RunLoop::main().fastForwardBy(3);
  EXPECT_EQ(tapAndWaitForToast("commitBtn"), "服务器错误");
  EXPECT_EQ(tapAndWaitForToast("codeBtn"), "服务器错误");
  EXPECT_EQ(codeBtn->titleForState(platform::ControlStates::normal), "获取验证码");
  // Waits longer than the half second after which a successful reset would close the form.
  RunLoop::main().fastForwardBy(1);
  EXPECT_EQ(form->superview(), cover);
}

// Secure entry is the opposite of the button's selected state; three taps check both directions
// and that it can be repeated.
TEST_F(VQSuForgetViewTest, TheEyeButtonShowsAndHidesTheNewPassword) {
  auto eye = part<Button>(*form, "showPwdBtn");
  EXPECT_TRUE(form->pwdF()->isSecureTextEntry());
  for (bool shown : {true, false, true}) {
    platform::tap(*eye);
    EXPECT_EQ(eye->isSelected(), shown);
    EXPECT_EQ(form->pwdF()->isSecureTextEntry(), !shown);
  }
}

// Return moves the focus from one field to the next, and on the last one it closes the keyboard.
TEST_F(VQSuForgetViewTest, ReturnWalksPhonePasswordCodeAndATapBesideTheFieldsEndsEditing) {
  ASSERT_TRUE(platform::type(*form->numF(), "138"));
  EXPECT_TRUE(platform::pressReturn(*form->numF()));
  EXPECT_TRUE(form->pwdF()->isEditing());
  EXPECT_TRUE(platform::pressReturn(*form->pwdF()));
  EXPECT_TRUE(form->codeF()->isEditing());
  EXPECT_TRUE(platform::pressReturn(*form->codeF()));
  EXPECT_FALSE(platform::Application::shared().firstResponder());
  ASSERT_TRUE(platform::type(*form->pwdF(), "abc"));
  // The point is given in the form's coordinates and converted for the window. The hit must be the
  // form itself, since a tap landing on a field or button would not test the background.
  EXPECT_EQ(platform::tapAt(*window, form->convertPoint({150, 320}, nullptr)), form);
  EXPECT_FALSE(form->pwdF()->isEditing());
}

}  // namespace
}  // namespace keltar::testing
