/*
 * Loads small pages from a loopback HTTP server into a WebView backed by WebKitGTK and compares
 * the delegate calls with the expected sequence. A test starts a navigation, spins the GLib main
 * loop until the Recorder has seen it finish or fail, then takes the recorded events and checks
 * the view's title, address and history. Page handlers count requests under a mutex, which lets a
 * test prove that a refused page was never fetched.
 */
#include "platform/desktop/WebKitEngine.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/desktop/RunLoopSource.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/web/WebView.h"
#include "tests/desktop/VirtualDisplay.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/platform/web/WebNames.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

using platform::testing::LoopbackServer;
using platform::testing::VirtualDisplay;
using platform::testing::codeName;
using platform::testing::typeName;

// Writes down what the web view tells its delegate, and decides by `refuse`.
struct Recorder : WebNavigationDelegate {
  std::vector<std::string> events;
  std::string refuse;  // a path whose navigations are cancelled

  void webViewDecidePolicyForNavigationAction(WebView&, const NavigationAction& action,
                                              DecisionHandler handler) override {
    events.push_back(std::string("decide ") + typeName(action.navigationType) + " " + action.request.url);
    // Every string ends with the empty string, so without the first check an empty refuse would
    // cancel all navigations.
    const bool refused = !refuse.empty() && action.request.url.ends_with(refuse);
    handler(refused ? NavigationActionPolicy::cancel : NavigationActionPolicy::allow);
  }
  void webViewDidStartProvisionalNavigation(WebView&) override { events.push_back("start"); }
  void webViewDidFinishNavigation(WebView&) override { events.push_back("finish"); }
  void webViewDidFailNavigation(WebView&, const WebError& error) override {
    events.push_back(std::string("fail ") + codeName(error.code));
  }
  // Looks at the last event alone. A cancelled navigation stops at its "decide" line and so does
  // not count as ended.
  bool ended() const {
    return !events.empty() && (events.back().starts_with("finish") || events.back().starts_with("fail"));
  }
};

// Real pages in WebKitGTK on a virtual display, the GLib main loop driving the run loop as the
// window does.
class WebKitEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::xvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: no display for WebKitGTK";
    // WebKitGTK's sandbox cannot start as root under Xvfb; only this test turns it off.
    setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
    ASSERT_TRUE(VirtualDisplay::shared().ready()) << VirtualDisplay::shared().error();
    // The pages are registered before the server starts, since httplib does not lock its handler
    // list against requests being served.
    page("/", "<title>首页</title><a href=\"/second\">第二页</a>");
    page("/second", "<title>第二页</title>");
    page("/third", "<title>第三页</title>");
    server.start();
    WebView::setEngineFactory(WebKitEngine::factory());
    view = std::make_shared<WebView>(Rect{0, 0, 375, 600});
    view->setNavigationDelegate(recorder);
    view->addObserver([this](WebViewProperty p) { ++changes[p]; });
  }
  // Also runs after a skipped SetUp, when view is still null and the reset does nothing.
  void TearDown() override {
    view.reset();
    WebView::setEngineFactory(nullptr);
  }

  // The handler runs later on a server thread, so it copies path and html and takes the lock
  // before it counts the hit.
  void page(const std::string& path, const std::string& html) {
    server.server().Get(path, [this, path, html](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex);
      ++hits[path];
      res.set_content(html, "text/html; charset=utf-8");
    });
  }
  // A path that was never requested is added with 0, so the caller needs no separate check for it.
  int hitsOf(const std::string& path) {
    std::lock_guard lock(mutex);
    return hits[path];
  }
  // Turns the GLib main loop (which pumps the run loop) until `done`, for at most 30 s of the
  // page processes' real time.
  static bool spinUntil(const std::function<bool()>& done) {
    const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The iteration below blocks until some source is ready. This empty timer wakes it every 50
    // ms, so done and the time cap are still checked when nothing else happens.
    const guint ticker = g_timeout_add(50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    while (!done() && std::chrono::steady_clock::now() < cap) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(ticker);
    // Runs what the last iteration may have left in the run loop before done is asked a final
    // time, so a condition met right at the cap still counts.
    RunLoop::main().pump();
    return done();
  }
  // Runs until the navigation in progress ends; gives the events it caused.
  std::vector<std::string> settle() {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this method has to
    // give one.
    EXPECT_TRUE(spinUntil([this] { return recorder->ended(); })) << "the navigation did not end";
    // Leaves the list empty; an old "finish" in it would make the next settle return before its
    // navigation had begun.
    return std::exchange(recorder->events, {});
  }
  // The page's title arrives from its process, possibly after the load has finished.
  bool titled(const std::string& title) {
    return spinUntil([&] { return view->title() == title; });
  }
  std::vector<std::string> load(const std::string& address) {
    HttpRequest request;
    request.url = address;
    view->load(request);
    return settle();
  }

  // Members are destroyed in reverse order, so the mutex and the counts outlive the server whose
  // handlers use them.
  std::mutex mutex;
  std::map<std::string, int> hits;
  LoopbackServer server;
  keltar::testing::TestEnvironment env;
  RunLoopSource source{[] {}};
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  std::shared_ptr<WebView> view;
  // Counts the observer's calls per property; the test asks just for more than 0, as the number of
  // progress steps depends on the load.
  std::map<WebViewProperty, int> changes;
};

TEST_F(WebKitEngineTest, EveryNavigationIsDecidedFirstAndBackWalksTheRealHistory) {
  const std::string home = server.url("/");
  const std::string second = server.url("/second");
  EXPECT_EQ(load(home), (std::vector<std::string>{"decide other " + home, "start", "finish"}));
  EXPECT_TRUE(titled("首页"));
  EXPECT_EQ(view->url(), home);
  EXPECT_DOUBLE_EQ(view->estimatedProgress(), 1.0);
  EXPECT_FALSE(view->isLoading());
  EXPECT_GT(changes[WebViewProperty::estimatedProgress], 0);
  EXPECT_GT(changes[WebViewProperty::title], 0);
  EXPECT_FALSE(view->canGoBack());

  EXPECT_EQ(load(second), (std::vector<std::string>{"decide other " + second, "start", "finish"}));
  EXPECT_TRUE(titled("第二页"));
  EXPECT_TRUE(view->canGoBack());
  // Going back moves the position without dropping entries: the list still holds home and second,
  // with current at 0, which is why canGoForward is true afterwards.
  view->goBack();
  EXPECT_EQ(settle(), (std::vector<std::string>{"decide backForward " + home, "start", "finish"}));
  EXPECT_TRUE(titled("首页"));
  EXPECT_FALSE(view->canGoBack());
  EXPECT_TRUE(view->canGoForward());
  const WebBackForwardList history = view->backForwardList();
  ASSERT_EQ(history.items.size(), 2u);
  EXPECT_EQ(history.items[0].url, home);
  EXPECT_EQ(history.items[1].url, second);
  EXPECT_EQ(history.current, 0u);
}

TEST_F(WebKitEngineTest, RefusedNavigationsLoadNothingAndAddressesPagesCannotShowFail) {
  recorder->refuse = "/second";
  // Not settled here, since a refused navigation never ends. Its "decide" line stays in the
  // recorder and comes first in what load(third) returns.
  view->load(HttpRequest{"GET", server.url("/second"), {}, {}, {}});
  const std::string third = server.url("/third");
  EXPECT_EQ(load(third), (std::vector<std::string>{"decide other " + server.url("/second"), "decide other " + third,
                                                   "start", "finish"}));
  EXPECT_TRUE(titled("第三页"));
  EXPECT_EQ(hitsOf("/second"), 0);
  // The single entry is the third page; the refused one did not enter the history.
  EXPECT_EQ(view->backForwardList().items.size(), 1u);

  // An address with an unknown scheme is still put to the delegate and fails after the start.
  EXPECT_EQ(load("weixin://dl/chat"),
            (std::vector<std::string>{"decide other weixin://dl/chat", "start", "fail unsupportedURL"}));
  // The space makes the address invalid, so it fails with no "decide" line at all. After both
  // failures the view keeps the address of the last page that loaded.
  EXPECT_EQ(load("http://127.0.0.1/a page"), (std::vector<std::string>{"start", "fail badURL"}));
  EXPECT_EQ(view->url(), third);
}

}  // namespace
}  // namespace platform
