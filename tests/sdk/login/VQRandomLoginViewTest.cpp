#include "sdk/login/VQRandomLoginView.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/EventGenerator.h"
#include "sdk/protocol/DecodeGzipBase64.h"
#include "sdk/protocol/SDKSettings.h"
#include "tests/sdk/login/LoginFormHarness.h"
#include "tests/support/EmulatorFixture.h"
#include "tests/support/FaultServer.h"

namespace keltar {
namespace vq_random_login_view_test {

using Sent = std::vector<std::pair<std::string, std::string>>;

// Extends the emulator fixture with a form that each test opens itself, and records the pairs
// passed to the login block in sent.
class VQRandomLoginViewTest : public testing::EmulatorFixture {
 protected:
  // Empty until openForm() builds it, because building the form is what sends the name request.
  std::optional<testing::FormOnScreen<VQRandomLoginView>> screen;
  Sent sent;

  // The form as the login panel shows it, once the proposed name has arrived.
  void openForm() {
    screen.emplace("VQRandomLoginView");
    screen->form->setLoginBlock([this](const std::string& n, const std::string& p) { sent.emplace_back(n, p); });
    // The name arrives asynchronously. Waiting for it keeps a late reply from overwriting a name
    // that a test has set.
    ASSERT_TRUE(waitFor([&] { return !screen->form->nameF()->text().empty(); }));
  }
};

TEST_F(VQRandomLoginViewTest, TheServerProposesAFreeNameAndThePasswordIsLeftToThePlayer) {
  openForm();
  const std::string name = screen->form->nameF()->text();
  // The proposal is "kt" followed by eight more characters.
  EXPECT_EQ(name.size(), 10u);
  EXPECT_EQ(name.rfind("kt", 0), 0u) << name;
  EXPECT_EQ(screen->form->pwdF()->text(), "");

  ASSERT_TRUE(platform::type(*screen->form->pwdF(), "choose6"));
  // The agreement has not been touched, yet the submit goes through: the form starts with it
  // accepted.
  platform::tap(*screen->find("randomLoginSubmit"));
  EXPECT_EQ(sent, (Sent{{name, "choose6"}}));
}

// The checks stop at the first failure, in the order name, password, agreement. The row that fails
// all three reports the name, and "12345" without the agreement reports the password. Lengths
// count UTF-16 units, so three emoji make 6 and pass.
TEST_F(VQRandomLoginViewTest, SubmitChecksNameAndPasswordLengthsAndOnlyThenTheAgreement) {
  openForm();
  struct Case {
    const char* name;
    const char* password;
    bool agreed;
    const char* message;  // null: handed to the login block
  } cases[] = {
      {"abcde", "123456", true, "用户名不少于6位"},
      {"", "", false, "用户名不少于6位"},
      {"abcdef", "12345", false, "密码不能少于6位"},
      {"abcdef", "😀😀", true, "密码不能少于6位"},  // 8 bytes, 4 characters
      {"abcdef", "123456", false, "请查看用户协议"},
      {"abcdef", "123456", true, nullptr},
      {"abcdef", "😀😀😀", true, nullptr},
  };
  auto agree = screen->form->protocalBtn();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.password);
    sent.clear();
    const auto toastsBefore = screen->toasts().size();
    screen->form->nameF()->setText(c.name);
    screen->form->pwdF()->setText(c.password);
    // The button toggles and keeps its state from row to row, so it is tapped only when the row
    // needs the other state.
    if (agree->isSelected() != c.agreed) platform::tap(*screen->find("randomLoginAgree"));
    ASSERT_EQ(agree->isSelected(), c.agreed);
    platform::tap(*screen->find("randomLoginSubmit"));
    if (c.message) {
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(screen->toasts().size(), toastsBefore + 1);
      EXPECT_EQ(screen->lastToast(), c.message);
    } else {
      EXPECT_EQ(sent, (Sent{{c.name, c.password}}));
      EXPECT_EQ(screen->toasts().size(), toastsBefore);
    }
  }
}

TEST_F(VQRandomLoginViewTest, TheEyeButtonShowsAndHidesThePassword) {
  openForm();
  auto pwd = screen->form->pwdF();
  auto eye = screen->find<platform::Button>("randomLoginShowPassword");
  pwd->setText("secret");
  ASSERT_TRUE(pwd->isSecureTextEntry());
  ASSERT_FALSE(eye->isSelected());
  platform::tap(*eye);
  EXPECT_TRUE(eye->isSelected());
  EXPECT_FALSE(pwd->isSecureTextEntry());
  // With secure entry off, the field displays its real text; once it is on again, the displayed
  // text must differ.
  EXPECT_EQ(pwd->displayedText(), "secret");
  platform::tap(*eye);
  EXPECT_FALSE(eye->isSelected());
  EXPECT_TRUE(pwd->isSecureTextEntry());
  EXPECT_NE(pwd->displayedText(), "secret");
}

// Replies that are no proposal leave the name field as the layout gave it, ready for typing.
TEST(VQRandomLoginViewProposal, OnlyASuccessfulReplyFillsTheName) {
  testing::TestEnvironment::Options options;
  // The app id set here comes back as "z" in the request body checked below.
  options.vqPlist = platform::Value{{"KELTAR_APPID", "7"}};
  testing::TestEnvironment env(options);
  testing::FaultServer server;
  // Has to come before any form is built, or the name request would go to another address.
  SDKSettings::shared().setApiBaseURL(server.apiBaseURL());
  const KeyTable& keys = SDKSettings::shared().values()->bodyKeyTable;
  // Encodes a reply with the same key table that the settings give for request and reply bodies.
  auto encoded = [&](const platform::Value& reply) { return DecodeGzipBase64::encodeReply(reply, keys).value_or(""); };
  struct Case {
    testing::Fault fault;
    platform::Value reply;  // the answer of a held request
    const char* name;
  } cases[] = {
      {testing::Fault::undecodableBody, {}, ""},
      {testing::Fault::noBody, {}, ""},
      {testing::Fault::serverError, {}, ""},
      {testing::Fault::hold, {{"z", 0}, {"b", "kt00000001"}}, ""},
      {testing::Fault::hold, {{"z", "1"}, {"b", "kt00000002"}}, "kt00000002"},
  };
  // One server handles all rows, so the number of requests to wait for grows by one with each
  // form.
  int requests = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    server.setFault(c.fault);
    // Only these rows carry a reply of their own. It is set and released before the form loads, so
    // the request is answered without a further step. The row with "z" 0 also carries a name,
    // which must be ignored, while "1" sent as text counts as success.
    if (c.fault == testing::Fault::hold) {
      server.setReleasedReply(encoded(c.reply));
      server.release();
    }
    testing::FormOnScreen<VQRandomLoginView> screen("VQRandomLoginView");
    ASSERT_TRUE(server.waitForRequests(++requests));
    // The server having the request does not mean that the form has handled the answer; this lets
    // the reply run through first.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen.form->nameF()->text(), c.name);
    EXPECT_EQ(server.lastPath(), "/sdkapicoupon/login/oneRegister");
    EXPECT_EQ(DecodeGzipBase64::decodeRequest(server.lastBody(), keys), (platform::Value{{"z", "7"}}));
    ASSERT_TRUE(platform::type(*screen.form->nameF(), "mine_1"));
    // Typing adds to what is there, so the last row ends as "kt00000002mine_1" and the others as
    // plain "mine_1".
    EXPECT_EQ(screen.form->nameF()->text(), std::string(c.name) + "mine_1");
  }
}

}  // namespace vq_random_login_view_test
}  // namespace keltar
