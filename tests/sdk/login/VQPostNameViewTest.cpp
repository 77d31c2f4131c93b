// The login panel's real-name form: which ways out it offers and what each one empties, calls
// and removes, in order.
#include "sdk/login/VQPostNameView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventGenerator.h"
#include "sdk/core/ShareVale.h"
#include "sdk/protocol/DecodeGzipBase64.h"
#include "sdk/protocol/SDKSettings.h"
#include "tests/sdk/login/LoginViewSteps.h"
#include "tests/support/EmulatorFixture.h"
#include "tests/support/FaultServer.h"

namespace keltar::testing {
namespace {

using platform::Button;

// Records each callback with the state of the form at that moment, so one comparison covers which
// callback ran, how often, and what was emptied or removed before it.
class VQPostNameViewTest : public EmulatorFixture {
 protected:
  void SetUp() override {
    window = showWindow();
    // The panel lies between window and form, so that "removed" means gone from the panel while
    // the panel itself stays on screen.
    panel = std::make_shared<platform::View>(platform::Rect{37.5, 100, 300, 320});
    window->addSubview(panel);
    form = loadView<VQPostNameView>("VQPostNameView");
    ASSERT_TRUE(form);
    form->setFrame({0, 0, 300, 310});
    panel->addSubview(form);
    // What the form looks like when each callback runs.
    form->setRzBlock([this] { calls.push_back(snapshot("rz")); });
    form->setBackBlock([this] { calls.push_back(snapshot("back")); });
  }

  // A back tap after typing gives, for example, back removed, name "张三", number
  // "11010519491231002X". A form that still has a superview reads "on panel" instead.
  std::string snapshot(const std::string& block) const {
    return block + (form->superview() ? " on panel" : " removed") + ", name \"" + form->nameF()->text() +
           "\", number \"" + form->codeF()->text() + "\"";
  }

  void fill() {
    ASSERT_TRUE(platform::type(*form->nameF(), "张三"));
    ASSERT_TRUE(platform::type(*form->codeF(), "11010519491231002X"));
  }

  std::shared_ptr<platform::Window> window;
  std::shared_ptr<platform::View> panel;
  std::shared_ptr<VQPostNameView> form;
  std::vector<std::string> calls;
};

// Each button follows one flag alone: skip hides when real name is a must, back hides unless it is
// asked for. All four combinations are run on the same form, so a button also has to come back
// after being hidden.
TEST_F(VQPostNameViewTest, TheLoginReplyAndTheBackFlagDecideWhichWaysOutShow) {
  struct Case {
    bool isMustRZ;
    bool showBack;
  } cases[] = {{false, true}, {true, true}, {true, false}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.isMustRZ) + std::to_string(c.showBack));
    auto login = std::make_shared<LoginResult>();
    login->setIsMustRZ(c.isMustRZ);
    form->setLoginData(login);
    form->setIsShowBackBtn(c.showBack);
    EXPECT_EQ(form->loginData(), login);
    EXPECT_EQ(form->isShowBackBtn(), c.showBack);
    EXPECT_EQ(form->closeBtn()->isHidden(), c.isMustRZ);
    EXPECT_EQ(form->backBtn()->isHidden(), !c.showBack);
    // A hidden button cannot be tapped: the touch finds what lies beneath it.
    for (const auto& button : {form->closeBtn(), form->backBtn()}) {
      // The tap returns the view it hit, which is the button itself only while that button shows.
      auto hit = platform::tap(*button);
      EXPECT_EQ(hit == button, !button->isHidden());
      // Both ways out take the form off the panel, so it goes back before the next button is
      // tried.
      if (!form->superview()) panel->addSubview(form);
    }
    // One call is due for each visible button: with real name optional and back shown that is 2,
    // with real name a must and back hidden it is 0.
    EXPECT_EQ(calls.size(), std::size_t(!c.isMustRZ) + std::size_t(c.showBack));
    calls.clear();
  }
}

// A new login reply does not demand a real name, so the skip button shows. The owner is called
// last and finds the form already gone and empty.
TEST_F(VQPostNameViewTest, SkipEmptiesTheFieldsAndLeavesBeforeItTellsTheOwner) {
  form->setLoginData(std::make_shared<LoginResult>());
  fill();
  platform::tap(*form->closeBtn());
  EXPECT_EQ(calls, std::vector<std::string>{"rz removed, name \"\", number \"\""});
}

// Unlike skip, back keeps the entry: both texts are still in the fields when the owner is called.
TEST_F(VQPostNameViewTest, BackLeavesWithTheFieldsAsTypedBeforeItTellsTheOwner) {
  form->setIsShowBackBtn(true);
  fill();
  platform::tap(*form->backBtn());
  EXPECT_EQ(calls, std::vector<std::string>{"back removed, name \"张三\", number \"11010519491231002X\""});
}

// The order is the reverse of skip's: when the callback runs the form is still on the panel with
// its text, and it empties and leaves afterwards.
TEST_F(VQPostNameViewTest, VerifiedTellsTheOwnerFirstThenEmptiesAndLeaves) {
  admin("POST", "accounts", {{"username", "rz_player"}, {"password", "secret123"}});
  form->setLoginData(logIn("rz_player", "secret123"));
  fill();
  // Typing ended in the number field, so there is an open keyboard for the submit to close.
  EXPECT_TRUE(form->codeF()->isEditing());
  platform::tap(*part<Button>(*form, "commitBtn"));
  EXPECT_FALSE(platform::Application::shared().firstResponder());  // the keyboard closes at once
  ASSERT_TRUE(waitFor([&] { return !calls.empty(); }));
  EXPECT_EQ(calls, std::vector<std::string>{"rz on panel, name \"张三\", number \"11010519491231002X\""});
  EXPECT_FALSE(form->superview());
  EXPECT_EQ(form->nameF()->text(), "");
  EXPECT_EQ(form->codeF()->text(), "");
  EXPECT_EQ(form->loginData()->rzStatus(), "1");
}

// Submit and back follow each other before the reply is handled. The login reply still takes the
// new status, but the callback for a verified entry must not run, because the player has already
// left.
TEST_F(VQPostNameViewTest, AReplyAfterThePlayerWentBackTellsTheOwnerNothingMore) {
  admin("POST", "accounts", {{"username", "rz_back"}, {"password", "secret123"}});
  form->setLoginData(logIn("rz_back", "secret123"));
  form->setIsShowBackBtn(true);
  fill();
  platform::tap(*part<Button>(*form, "commitBtn"));
  platform::tap(*form->backBtn());
  // No callback marks the reply here, so the status written to the login data is what the wait
  // looks for.
  ASSERT_TRUE(waitFor([&] { return form->loginData()->rzStatus() == "1"; }));
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(calls, std::vector<std::string>{"back removed, name \"张三\", number \"11010519491231002X\""});
}

// The player goes back and logs in again (maybe as someone else) while the first entry is on its
// way: its verdict is not the new login's, which must still be verified before it goes on.
TEST_F(VQPostNameViewTest, AReplyToAnEarlierLoginLeavesTheNextShowingAlone) {
  FaultServer holding(Fault::hold);
  // The reply accepts the entry, so a form that applied it to the wrong login would change
  // something the checks below can see.
  holding.setReleasedReply(DecodeGzipBase64::encodeReply({{"z", 1}, {"frz", "0"}, {"nrz", "1"}},
                                                         SDKSettings::shared().values()->bodyKeyTable)
                               .value_or(""));
  SDKSettings::shared().setApiBaseURL(holding.apiBaseURL());
  auto first = std::make_shared<LoginResult>();
  form->setLoginData(first);
  form->setIsShowBackBtn(true);
  fill();
  platform::tap(*part<Button>(*form, "commitBtn"));
  // The request has to be on its way for the first login before back is tapped and the login data
  // is replaced.
  ASSERT_TRUE(holding.waitForRequests(1));
  platform::tap(*form->backBtn());
  auto next = std::make_shared<LoginResult>();
  // Real name is a must and the status is "0", so a verdict applied to this login would show in
  // both values.
  next->setIsMustRZ(true);
  next->setRzStatus(std::string("0"));
  form->setLoginData(next);
  panel->addSubview(form);
  holding.release();
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(calls, std::vector<std::string>{"back removed, name \"张三\", number \"11010519491231002X\""});
  // The form is on the panel again for the next login and has to stay there: the old reply may not
  // close it.
  EXPECT_EQ(form->superview(), panel);
  EXPECT_TRUE(next->isMustRZ());
  EXPECT_EQ(next->rzStatus(), "0");
}

// Skip takes the form off the panel before it calls the owner, so the pointer dropped in the
// callback may be the last one the owner's side holds. The form must stay alive until its own tap
// handler has finished.
TEST_F(VQPostNameViewTest, AnOwnerThatDropsTheFormInItsCallbackDoesNotBreakIt) {
  std::weak_ptr<VQPostNameView> watch = form;
  form->setLoginData(std::make_shared<LoginResult>());
  form->setRzBlock([this] { form.reset(); });
  // Holds the button through the tap without holding the form, so the check below still sees the
  // form go.
  auto close = watch.lock()->closeBtn();
  platform::tap(*close);
  // An expired pointer also shows that the form was not kept alive by a reference to itself.
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace keltar::testing
