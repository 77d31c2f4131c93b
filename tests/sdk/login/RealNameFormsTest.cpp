// What both real-name forms do alike: the local checks, the focus on Return and what an accepted
// or refused entry leaves behind, against the emulator.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventGenerator.h"
#include "sdk/core/ShareVale.h"
#include "sdk/login/VQPostNameView.h"
#include "sdk/login/VQSuRzView.h"
#include "sdk/protocol/SDKSettings.h"
#include "tests/sdk/login/LoginViewSteps.h"
#include "tests/support/EmulatorFixture.h"
#include "tests/support/FaultServer.h"

namespace keltar::testing {
namespace {

using platform::Button;
using platform::RunLoop;

constexpr const char* kPlayer = "rz_player";
constexpr const char* kPlayerPassword = "secret123";
// The emulator accepts this number with status "1" and no time limit, and the next one with status
// "2" and a limit.
constexpr const char* kAdultNumber = "11010519491231002X";
constexpr const char* kMinorNumber = "110105201501010017";

// Declared without a body, so a form type added to Forms without its own specialization fails to
// link.
template <class Form>
const char* layoutName();
template <>
const char* layoutName<VQPostNameView>() { return "VQPostNameView"; }
template <>
const char* layoutName<VQSuRzView>() { return "VQSuRzView"; }

// Runs the same tests on both forms. The base class depends on Form, which is why the test bodies
// reach members through `this->`.
template <class Form>
class RealNameFormTest : public EmulatorFixture {
 protected:
  // The form sits directly in the window, so a superview equal to `window` later means that the
  // form is still showing.
  void SetUp() override {
    window = showWindow();
    form = loadView<Form>(layoutName<Form>());
    ASSERT_TRUE(form);
    window->addSubview(form);
    form->setRzBlock([this] { ++rzCalls; });
  }

  // A new account that has no real name yet, logged in (the server asks for real name).
  std::shared_ptr<LoginResult> logInNewPlayer() {
    admin("POST", "accounts", {{"username", kPlayer}, {"password", kPlayerPassword}});
    auto result = logIn(kPlayer, kPlayerPassword);
    EXPECT_TRUE(result && result->rz() == "1");
    return result;
  }

  // Types as the player would, which also moves the focus. An empty argument leaves its field
  // untouched instead of clearing it, so a test that reuses the form empties the fields first.
  void fill(const std::string& name, const std::string& number) {
    if (!name.empty()) {
      EXPECT_TRUE(platform::type(*form->nameF(), name));
    }
    if (!number.empty()) {
      EXPECT_TRUE(platform::type(*form->codeF(), number));
    }
  }

  void submit() { platform::tap(*part<Button>(*form, "commitBtn")); }

  std::shared_ptr<platform::Window> window;
  std::shared_ptr<Form> form;
  int rzCalls = 0;
};

using Forms = ::testing::Types<VQPostNameView, VQSuRzView>;
TYPED_TEST_SUITE(RealNameFormTest, Forms);

// With both fields empty the name is asked for first, and a valid number does not change that. The
// number's message comes only once the name is filled.
TYPED_TEST(RealNameFormTest, AnEmptyFieldIsToldInOrderAndNothingIsSent) {
  this->logInNewPlayer();
  struct Case {
    const char* name;
    const char* number;
    const char* message;
  } cases[] = {
      {"", "", "请输入姓名"},
      {"", kAdultNumber, "请输入姓名"},
      {"张三", "", "请输入身份证号"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.number);
    this->form->nameF()->setText(c.name);
    this->form->codeF()->setText(c.number);
    this->submit();
    RunLoop::main().runUntilIdle();  // a request sent would bring a second toast
    // The whole list is compared, so a second toast fails the case as much as a wrong text does.
    EXPECT_EQ(toastTexts(*this->form), std::vector<std::string>{c.message});
    RunLoop::main().fastForwardBy(3);  // the toast goes
  }
  EXPECT_EQ(this->rzCalls, 0);
  EXPECT_FALSE(ShareVale::sharedInstance().isRz());
  EXPECT_EQ(this->form->superview(), this->window);
}

// Return in the first field hands the focus on; in the second it ends editing, and no view is left
// as first responder.
TYPED_TEST(RealNameFormTest, ReturnMovesTheFocusFromTheNameToTheNumberAndThenGivesItUp) {
  auto name = this->form->nameF();
  auto number = this->form->codeF();
  ASSERT_TRUE(platform::type(*name, "张三"));
  EXPECT_TRUE(platform::pressReturn(*name));
  EXPECT_FALSE(name->isEditing());
  EXPECT_TRUE(number->isEditing());
  EXPECT_TRUE(platform::pressReturn(*number));
  EXPECT_FALSE(number->isEditing());
  EXPECT_FALSE(platform::Application::shared().firstResponder());
}

// Both entries pass the local checks, which look for empty fields: the number "1" and the name
// with a digit in it are refused by the server's reply. The form stays up with its text so that
// the player can correct it.
TYPED_TEST(RealNameFormTest, TheServerDecidesOnTheEntryAndARefusalKeepsWhatWasTyped) {
  this->logInNewPlayer();
  struct Case {
    const char* name;
    const char* number;
    const char* message;
  } cases[] = {
      {"张三", "1", "身份证号码不正确"},  // one character is not refused here
      {"张三3", kAdultNumber, "请输入正确的姓名"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // The refusal before this one left its text in the fields, so they are emptied before the next
    // entry is typed.
    this->form->nameF()->setText("");
    this->form->codeF()->setText("");
    this->fill(c.name, c.number);
    this->submit();
    // The reply arrives later, so the toast is the sign that it has been handled. The previous
    // case's toast must be gone by now, or this wait would end at once on the old text.
    ASSERT_TRUE(this->waitFor([&] { return !toastTexts(*this->form).empty(); }));
    EXPECT_EQ(toastTexts(*this->form).back(), c.message);
    EXPECT_EQ(this->form->nameF()->text(), c.name);
    EXPECT_EQ(this->form->codeF()->text(), c.number);
    EXPECT_EQ(this->form->superview(), this->window);
    RunLoop::main().fastForwardBy(3);  // the toast goes
  }
  EXPECT_EQ(this->rzCalls, 0);
  EXPECT_FALSE(ShareVale::sharedInstance().isRz());
}

// Failures that carry no text of the server's get a message from the form's side: a body that
// cannot be decoded is told as a server error, a missing body as a failed connection.
TYPED_TEST(RealNameFormTest, AReplyWithoutAMessageStillTellsThePlayer) {
  struct Case {
    Fault fault;
    const char* message;
  } cases[] = {{Fault::undecodableBody, "服务器错误"}, {Fault::noBody, "无法连接服务器"}};
  FaultServer fault;
  SDKSettings::shared().setApiBaseURL(fault.apiBaseURL());
  // Filled once for both faults: a failed request keeps the entry, so the second submit sends it
  // again.
  this->fill("张三", kAdultNumber);
  for (const Case& c : cases) {
    fault.setFault(c.fault);
    this->submit();
    ASSERT_TRUE(this->waitFor([&] { return !toastTexts(*this->form).empty(); }));
    EXPECT_EQ(toastTexts(*this->form).back(), c.message);
    EXPECT_EQ(this->form->superview(), this->window);
    RunLoop::main().fastForwardBy(3);
  }
  EXPECT_EQ(this->rzCalls, 0);
}

// One form serves two players in turn, the adult and then the minor. The server's verdict must
// reach both the session and the login reply, after which the form empties itself and leaves the
// window.
TYPED_TEST(RealNameFormTest, AnAcceptedEntryGivesTheSessionAndTheLoginReplyTheServersState) {
  struct Case {
    const char* number;
    const char* rzStatus;
    bool limited;
  } cases[] = {{kAdultNumber, "1", false}, {kMinorNumber, "2", true}};
  int player = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // The counter gives rz_player1 and rz_player2, so the second case starts with an account that
    // has no real name yet.
    const std::string name = std::string(kPlayer) + std::to_string(++player);
    this->admin("POST", "accounts", {{"username", name}, {"password", kPlayerPassword}});
    auto login = this->logIn(name, kPlayerPassword);
    ASSERT_TRUE(login);
    // Set by hand so that finding it false afterwards shows that the accepted entry cleared it.
    login->setIsMustRZ(true);
    this->form->setLoginData(login);
    // The first accepted entry took the form off the window, so the second case has to put it
    // back.
    this->window->addSubview(this->form);
    // The callback count grows over the cases: the second wait must see it go from 1 to 2, not
    // merely be above zero.
    const int before = this->rzCalls;
    this->fill("张三", c.number);
    this->submit();
    ASSERT_TRUE(this->waitFor([&] { return this->rzCalls > before; }));
    // isRz holds the status text, not a yes or no: "1" for the adult and "2" for the minor.
    EXPECT_EQ(ShareVale::sharedInstance().isRz(), c.rzStatus);
    EXPECT_EQ(login->rzStatus(), c.rzStatus);
    EXPECT_FALSE(login->isMustRZ());
    // A missing limit counts as an empty one, so the adult passes with either and the minor needs
    // a text.
    EXPECT_EQ(!login->lmitTime().value_or("").empty(), c.limited) << login->lmitTime().value_or("-");
    EXPECT_EQ(this->form->nameF()->text(), "");
    EXPECT_EQ(this->form->codeF()->text(), "");
    EXPECT_FALSE(this->form->superview());
    EXPECT_TRUE(toastTexts(*this->form).empty());  // the owner decides what follows
  }
}

}  // namespace
}  // namespace keltar::testing
