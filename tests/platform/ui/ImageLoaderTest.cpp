/*
 * Loads images over HTTP from a server on the same machine and checks what the image view shows at
 * each stage. The server offers one real PNG, whose requests it counts, and one body that is not
 * an image. A test starts a load, looks at the placeholder before the run loop has turned, then
 * runs the loop until the completion has been called.
 */
#include "platform/ui/ImageLoader.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/dispatch/RunLoop.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

struct Server {
  testing::LoopbackServer http;
  // Atomic because the request handler raises it on a server thread while the test reads it on its
  // own.
  std::atomic<int> hits{0};
  Server() {
    http.server().Get("/avatar.png", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content(*Image::filled({4, 4}, Color::rgb(1, 0, 0))->pngData(), "image/png");
    });
    http.server().Get("/broken.png", [](const httplib::Request&, httplib::Response& res) {
      // Answered as a success with an image type, so the load fails only when the body is decoded.
      res.set_content("not an image", "image/png");
    });
    http.start();
  }
};

TEST(ImageLoader, ShowsThePlaceholderThenTheImageAndKeepsIt) {
  Server server;  // declared first: the environment ends before the server stops
  keltar::testing::TestEnvironment env;
  auto placeholder = Image::filled({2, 2}, Color::white(0.5));
  auto view = std::make_shared<ImageView>(Rect{0, 0, 40, 40});
  std::shared_ptr<Image> delivered;
  bool called = false;
  ImageLoader::shared().setImage(view, server.http.url("/avatar.png"), placeholder, [&](std::shared_ptr<Image> image) {
    called = true;
    delivered = image;
  });
  EXPECT_EQ(view->image(), placeholder);
  // The completion arrives through the run loop, so the loop must turn while waiting; the limit of
  // 10 keeps a lost completion from hanging the test.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return called; }, 10));
  ASSERT_TRUE(delivered);
  EXPECT_EQ(view->image(), delivered);
  EXPECT_EQ(delivered->pixel(0, 0), Color::rgb(1, 0, 0));
  auto second = std::make_shared<ImageView>();
  ImageLoader::shared().setImage(second, server.http.url("/avatar.png"), nullptr);
  // With no placeholder and no turn of the loop, the view can only have this image if it was set
  // within the call. The hit count of 1 confirms that no second request was made.
  EXPECT_EQ(second->image(), delivered);  // from the decoded images at once
  EXPECT_EQ(server.hits, 1);
}

TEST(ImageLoader, AFailedOrReplacedLoadLeavesThePlaceholderOrTheNewerImage) {
  Server server;
  keltar::testing::TestEnvironment env;
  auto placeholder = Image::filled({2, 2}, Color::white(0.5));
  auto view = std::make_shared<ImageView>();
  int calls = 0;
  // Starts as a non-null image, so the later null check proves that the completion passed null.
  std::shared_ptr<Image> result = placeholder;
  ImageLoader::shared().setImage(view, server.http.url("/broken.png"), placeholder, [&](std::shared_ptr<Image> image) {
    ++calls;
    result = image;
  });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return calls == 1; }, 10));
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(view->image(), placeholder);
  bool older = false;
  ImageLoader::shared().setImage(view, server.http.url("/avatar.png"), placeholder, [&](auto) { older = true; });
  // The newer load fails on purpose: if the replaced one still reached the view, the red avatar
  // would show instead of the placeholder.
  ImageLoader::shared().setImage(view, server.http.url("/broken.png"), placeholder, [&](auto) { ++calls; });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return calls == 2; }, 10));
  // Gives a late completion of the replaced load a chance to run before its absence is checked.
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(older);  // the replaced load never reports
  EXPECT_EQ(view->image(), placeholder);
}

}  // namespace
}  // namespace platform
