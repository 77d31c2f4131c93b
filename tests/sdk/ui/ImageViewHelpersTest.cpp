/*
 * Checks what setGameIconWithUrlStr shows before, during and after a load. The server holds its
 * reply until release(), so a test can look at the view while the request is still open, then let
 * the image arrive and run the main loop.
 */
#include "sdk/ui/ImageViewHelpers.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "sdk/ui/ImageHelpers.h"
#include "tests/sdk/ui/HeldReplyServer.h"
#include "tests/support/TestEnvironment.h"

namespace keltar {
namespace {

using platform::Color;
using platform::Image;
using platform::ImageView;
using platform::RunLoop;

class GameIconTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so being declared first keeps the server alive until
  // env is gone. Its image is 3 pixels wide to tell it from the placeholder.
  testing::HeldReplyServer server{*Image::filled({3, 3}, Color::rgb(0, 1, 0))->pngData()};  // outlives env
  testing::TestEnvironment env;
  std::shared_ptr<ImageView> view = std::make_shared<ImageView>(platform::Rect{0, 0, 40, 40});
  std::shared_ptr<Image> placeholder = sdkImageNamed("VQ_nav_back");
};

TEST_F(GameIconTest, AnAddressLoadsOverThePlaceholder) {
  ASSERT_NE(placeholder, nullptr);
  setGameIconWithUrlStr(view, server.url("/icon.png"), "VQ_nav_back");
  ASSERT_NE(view->image(), nullptr);
  EXPECT_EQ(view->image()->size(), placeholder->size());
  server.release();
  // An image is already showing, so waiting for any image would end at once; the width of 3 marks
  // the loaded one.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->image() && view->image()->pixelWidth() == 3; }, 10));
  EXPECT_EQ(view->image()->pixel(1, 1), Color::rgb(0, 1, 0));
}

TEST_F(GameIconTest, AnAddressWithoutPlaceholderNameShowsNothingMeanwhile) {
  // The view starts with an image so that the null below proves it was cleared.
  view->setImage(placeholder);
  setGameIconWithUrlStr(view, server.url("/icon.png"), "");
  EXPECT_EQ(view->image(), nullptr);
}

TEST_F(GameIconTest, NoAddressShowsThePlaceholderOrLeavesTheView) {
  setGameIconWithUrlStr(view, "icon.png", "VQ_nav_back");
  ASSERT_NE(view->image(), nullptr);
  EXPECT_EQ(view->image()->size(), placeholder->size());
  const auto shown = view->image();
  setGameIconWithUrlStr(view, "", "");
  EXPECT_EQ(view->image(), shown);
  setGameIconWithUrlStr(nullptr, "icon.png", "VQ_nav_back");  // no view: nothing happens
}

// Mimics a reused list row: the first load is still held when the second call sets a placeholder,
// and its late reply must not overwrite that.
TEST_F(GameIconTest, AnEarlierLoadCannotReplaceTheLaterPlaceholder) {
  setGameIconWithUrlStr(view, server.url("/old-row.png"), "");
  setGameIconWithUrlStr(view, "no address", "VQ_nav_back");
  server.release();
  RunLoop::main().runUntilIdle();
  ASSERT_NE(view->image(), nullptr);
  EXPECT_EQ(view->image()->size(), placeholder->size());
}

}  // namespace
}  // namespace keltar
