// The update prompt: every tap opens the download address outside the application, and the
// prompt stays.
#include "sdk/login/VQUpdateView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/EventGenerator.h"
#include "tests/sdk/login/LoginViewSteps.h"
#include "tests/support/TestEnvironment.h"

namespace keltar::testing {
namespace {

// The controls anywhere in the view.
void collectControls(platform::View& view, std::vector<platform::Control*>& out) {
  // The view itself is tested before its subviews, so the list is in depth-first order and a root
  // that is a control comes first.
  if (auto* control = dynamic_cast<platform::Control*>(&view)) out.push_back(control);
  for (const auto& sub : view.subviews()) collectControls(*sub, out);
}

class VQUpdateViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = showWindow();
    cover = std::make_shared<platform::View>(platform::Rect{37.5, 150, 300, 320});
    window->addSubview(cover);
    prompt = loadView<VQUpdateView>("VQUpdateView");
    ASSERT_TRUE(prompt);
    // The centre is given in the cover's own coordinates, hence bounds() and not the frame: the
    // frame's offset of 37.5 and 150 in the window would push the prompt off centre.
    prompt->setCenter(cover->bounds().center());
    cover->addSubview(prompt);
  }

  TestEnvironment env;
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<platform::View> cover;
  std::shared_ptr<VQUpdateView> prompt;
};

TEST_F(VQUpdateViewTest, EveryTapOpensTheDownloadAddressAndThePromptStays) {
  const std::string url = "https://example.invalid/download/demo?channel=1";
  prompt->setUrl(url);
  EXPECT_EQ(prompt->url(), url);
  auto button = part<platform::Button>(*prompt, "updateBtn");
  // The control that took the touch is compared with the button, so a view lying over the button
  // would fail the test.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(platform::tap(*button), button);
  platform::RunLoop::main().runUntilIdle();
  // Exactly three entries for three taps: repeated openings of the same address must not be merged
  // into one.
  EXPECT_EQ(platform::Application::shared().openedURLs(), std::vector<std::string>(3, url));
  EXPECT_EQ(prompt->superview(), cover);
  std::vector<platform::Control*> controls;
  collectControls(*prompt, controls);
  EXPECT_EQ(controls, std::vector<platform::Control*>{button.get()});  // no way to close it
}

TEST_F(VQUpdateViewTest, WithoutAnAddressNothingIsOpened) {
  // An absent address and an empty one are distinct values of the optional; both are tried on the
  // same prompt, the second replacing the first.
  for (const auto& url : {std::optional<std::string>(), std::optional<std::string>("")}) {
    prompt->setUrl(url);
    platform::tap(*part<platform::Button>(*prompt, "updateBtn"));
  }
  EXPECT_TRUE(platform::Application::shared().openedURLs().empty());
}

}  // namespace
}  // namespace keltar::testing
