// The user center's real-name form on its dimming layer: it leaves with the layer, verified or
// closed, and a tap beside the fields closes the keyboard.
#include "sdk/login/VQSuRzView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/EventGenerator.h"
#include "sdk/core/ShareVale.h"
#include "tests/sdk/login/LoginViewSteps.h"
#include "tests/support/EmulatorFixture.h"

namespace keltar::testing {
namespace {

using platform::Button;

// Shows the form on a cover layer and counts the calls to its rz block, noting each time whether
// the cover was still up. That note is what lets a test tell whether the owner hears of the result
// before or after the layer goes.
class VQSuRzViewTest : public EmulatorFixture {
 protected:
  void SetUp() override {
    window = showWindow();
    cover = std::make_shared<platform::View>(window->bounds());
    window->addSubview(cover);
    form = loadView<VQSuRzView>("VQSuRzView");
    ASSERT_TRUE(form);
    form->setCenter(cover->bounds().center());
    cover->addSubview(form);
    form->setIsShowCover(true);
    form->setRzBlock([this] {
      ++rzCalls;
      coverShownAtRz = cover->superview() != nullptr;
    });
  }

  std::shared_ptr<platform::Window> window;
  std::shared_ptr<platform::View> cover;
  std::shared_ptr<VQSuRzView> form;
  int rzCalls = 0;
  bool coverShownAtRz = false;
};

// With isShowCover set, closing removes both form and cover; without it, only the form goes and
// the cover stays on the window.
TEST_F(VQSuRzViewTest, CloseEmptiesTheFieldsAndTakesTheLayerAlongUnlessThereIsNone) {
  for (bool showCover : {true, false}) {
    SCOPED_TRACE(showCover);
    // The previous pass took the form off, and in the first case the cover too, so both are put
    // back.
    window->addSubview(cover);
    cover->addSubview(form);
    form->setIsShowCover(showCover);
    form->nameF()->setText("张三");
    form->codeF()->setText("1");
    platform::tap(*form->closeBtn());
    EXPECT_FALSE(form->superview());
    EXPECT_EQ(cover->superview() == nullptr, showCover);
    EXPECT_EQ(form->nameF()->text(), "");
    EXPECT_EQ(form->codeF()->text(), "");
  }
  // Closing is not a verification, so the owner is not called in either case.
  EXPECT_EQ(rzCalls, 0);
}

// The owner is called while the layer is still up; form and layer are removed after that. The
// verdict ends up in the shared session, as this form was given no login reply.
TEST_F(VQSuRzViewTest, VerifiedTellsTheOwnerThenLeavesWithTheLayer) {
  admin("POST", "accounts", {{"username", "rz_player"}, {"password", "secret123"}});
  ASSERT_TRUE(logIn("rz_player", "secret123"));
  EXPECT_FALSE(form->closeBtn()->isHidden());  // no login reply: the close button stays
  ASSERT_TRUE(platform::type(*form->nameF(), "张三"));
  ASSERT_TRUE(platform::type(*form->codeF(), "11010519491231002X"));
  platform::tap(*part<Button>(*form, "commitBtn"));
  ASSERT_TRUE(waitFor([&] { return rzCalls > 0; }));
  EXPECT_TRUE(coverShownAtRz);
  EXPECT_FALSE(cover->superview());
  EXPECT_FALSE(form->superview());
  EXPECT_EQ(form->nameF()->text(), "");
  EXPECT_EQ(ShareVale::sharedInstance().isRz(), "1");
}

TEST_F(VQSuRzViewTest, AVerdictArrivingAfterTheSessionEndedMarksNoOtherSession) {
  admin("POST", "accounts", {{"username", "rz_player"}, {"password", "secret123"}});
  ASSERT_TRUE(logIn("rz_player", "secret123"));
  ShareVale& session = ShareVale::sharedInstance();
  session.setIsRz(std::string("0"));
  ASSERT_TRUE(platform::type(*form->nameF(), "张三"));
  ASSERT_TRUE(platform::type(*form->codeF(), "11010519491231002X"));
  platform::tap(*part<Button>(*form, "commitBtn"));
  session.setLoginStyle(LoginStyle::loggedOut);  // logged out before the answer came
  ASSERT_TRUE(waitFor([&] { return !form->superview(); }));
  EXPECT_EQ(rzCalls, 0);
  EXPECT_EQ(session.isRz(), "0");
}

// Merely having a login reply hides the button; this one is a default LoginResult with nothing
// set.
TEST_F(VQSuRzViewTest, ALoginReplyHidesTheCloseButton) {
  form->setLoginData(std::make_shared<LoginResult>());
  EXPECT_TRUE(form->closeBtn()->isHidden());
}

TEST_F(VQSuRzViewTest, ATapBesideTheFieldsClosesTheKeyboard) {
  ASSERT_TRUE(platform::type(*form->nameF(), "张"));
  // The point must miss every field and button, so the hit is checked to be the form. Ending the
  // editing keeps the typed text.
  auto hit = platform::tapAt(*window, form->convertPoint({150, 285}, nullptr));
  EXPECT_EQ(hit, form);
  EXPECT_FALSE(form->nameF()->isEditing());
  EXPECT_EQ(form->nameF()->text(), "张");
}

}  // namespace
}  // namespace keltar::testing
