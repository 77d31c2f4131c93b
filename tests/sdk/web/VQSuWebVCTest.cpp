/*
 * Tests a web page screen at three depths: scheme parsing as a static call, the navigation policy
 * with hand-built actions, and full page loads inside a navigation stack. A followed link passes
 * through the policy, which allows it, hands it to the system, copies its text or just cancels it;
 * the tests read the outcome from the shared Application and Pasteboard and from the screen. Pages
 * come from the emulator or from a loopback server with three small linked pages. The main run
 * loop must be run or moved forward before a load, a toast or a slide can finish.
 */
#include "sdk/web/VQSuWebVC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/Pasteboard.h"
#include "sdk/web/VQWebProgressLayer.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/sdk/web/WebScreenStack.h"
#include "tests/support/EmulatorFixture.h"

namespace keltar {
namespace {

using platform::Application;
using platform::NavigationActionPolicy;
using platform::Pasteboard;
using platform::RunLoop;
using testing::WebScreenStack;

TEST(VQSuWebVC, TheSchemeIsTheDecodedTextBeforeTheFirstSeparator) {
  struct Case {
    const char* address;
    const char* scheme;
  } cases[] = {
      {"mqqapi://card/show_pslcard?src_type=internal&uin=10000", "mqqapi"},
      {"http://127.0.0.1/page?next=weixin://dl", "http"},
      {"keltarcopy://?%E5%AE%A2%E6%9C%8D", "keltarcopy"},
      {"weixin%3A%2F%2Fdl", "weixin"},  // decoded before it is split
      {"about:blank", "about:blank"},   // no separator: the whole text
      {"keltarcopy://?%zz", ""},        // does not decode
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(VQSuWebVC::catchURLSchemeFromURL(c.address), c.scheme) << c.address;
}

TEST(VQSuWebVC, TheNavigationPolicyDecidesOnTheSchemeText) {
  testing::TestEnvironment env;
  // "notweixinapp" is installed so that a scheme matched by substring can be seen to reach the
  // system; "unknownmqqscheme" is not, so its row is cancelled without a new entry in openedURLs.
  Application::shared().setInstalledSchemes({"mqq", "mqqapi", "weixin", "notweixinapp"});
  struct Case {
    const char* address;
    NavigationActionPolicy policy;
    bool opened;             // opened by the system
    const char* pasteboard;  // null: nothing copied
  } cases[] = {
      {"mqqapi://card/show_pslcard?src_type=internal&uin=10000", NavigationActionPolicy::cancel, true, nullptr},
      {"mqq://im/chat?chat_type=wpa&uin=10000", NavigationActionPolicy::cancel, true, nullptr},
      {"weixin://dl/chat", NavigationActionPolicy::cancel, true, nullptr},
      {"notweixinapp://x", NavigationActionPolicy::cancel, true, nullptr},       // a substring is enough
      {"unknownmqqscheme://x", NavigationActionPolicy::cancel, false, nullptr},  // no app opens it: still cancelled
      {"MQQAPI://x", NavigationActionPolicy::allow, false, nullptr},             // the tests are case-sensitive
      {"keltarcopy://?KELTAR2026", NavigationActionPolicy::cancel, false, "KELTAR2026"},
      {"mykeltarcopyx://?A", NavigationActionPolicy::cancel, false, "A"},
      {"keltarcopy://?%E5%AE%A2%E6%9C%8DQQ%E7%BE%A4%EF%BC%9A1", NavigationActionPolicy::cancel, false, "客服QQ群：1"},
      {"keltarcopy://no-question-mark", NavigationActionPolicy::cancel, false, "keltarcopy://no-question-mark"},
      {"keltarcopy://?a://?b", NavigationActionPolicy::cancel, false, "b"},
      {"keltarcopy://?%zz", NavigationActionPolicy::allow, false, nullptr},  // no scheme text: loads, and fails
      {"https://example.com/mqq/weixin?keltarcopy", NavigationActionPolicy::allow, false, nullptr},
      {"http://127.0.0.1/page", NavigationActionPolicy::allow, false, nullptr},
  };
  auto screen = WebScreenStack::make("about:blank");
  ASSERT_TRUE(screen);
  // This web view only fills the callback's first argument. The callback is called directly, so
  // the decision is tested without loading the row's address.
  auto web = std::make_shared<platform::WebView>();
  for (const auto& c : cases) {
    // The marker is set again for each row, so text copied by an earlier row cannot pass for this
    // row's result, and a row that copies nothing can be recognised.
    Pasteboard::general().setString("untouched");
    std::size_t openedBefore = Application::shared().openedURLs().size();
    platform::NavigationAction action;
    action.request.url = c.address;
    action.navigationType = platform::NavigationType::linkActivated;
    // Each call of the handler is recorded. Comparing with a one-element vector therefore also
    // fails when the handler is called twice, or not before the method returns.
    std::vector<NavigationActionPolicy> decisions;
    screen->webViewDecidePolicyForNavigationAction(*web, action,
                                                   [&](NavigationActionPolicy p) { decisions.push_back(p); });
    EXPECT_EQ(decisions, std::vector<NavigationActionPolicy>{c.policy}) << c.address;
    const auto& opened = Application::shared().openedURLs();
    EXPECT_EQ(opened.size(), openedBefore + (c.opened ? 1 : 0)) << c.address;
    // EXPECT_EQ lets the test go on after a failure, so the emptiness check is needed to keep
    // back() off an empty vector.
    if (c.opened && !opened.empty()) {
      EXPECT_EQ(opened.back(), c.address);
    }
    EXPECT_EQ(Pasteboard::general().string(), c.pasteboard ? c.pasteboard : "untouched") << c.address;
  }
}

// The base class is built before the stack member, which gives the stack the order it needs: the
// environment first, then the window and its controllers. The installed schemes are set last,
// before the body of a test follows a link.
class VQSuWebVCEmulatorTest : public testing::EmulatorFixture {
 protected:
  VQSuWebVCEmulatorTest() { Application::shared().setInstalledSchemes({"mqq", "mqqapi", "weixin"}); }
  std::string page(const std::string& path) { return server.baseURL() + path; }
  WebScreenStack stack;
};

TEST_F(VQSuWebVCEmulatorTest, LoadsThePageUnderItsTitleWithTheBackButtonAndNoMoreButton) {
  auto screen = stack.open(page("sdkapicoupon/Agreement/xieyi"));
  ASSERT_TRUE(screen);
  // The bar shows the name that the caller gave the screen, while the page's own title stays in
  // the web view; the two texts differ so that a mix-up would show.
  EXPECT_EQ(screen->navigationItem()->title(), "客服中心");
  EXPECT_EQ(screen->webView()->title(), "用户协议");
  EXPECT_NE(screen->webView()->pageText().find("欢迎使用本平台"), std::string::npos);
  auto left = screen->navigationItem()->leftBarButtonItem();
  ASSERT_TRUE(left);
  EXPECT_EQ(left->customView(), screen->backBtn());
  EXPECT_EQ(screen->backBtn()->frame().size, (platform::Size{25, 25}));
  EXPECT_TRUE(screen->backBtn()->currentImage());
  EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem());
  EXPECT_EQ(screen->webView()->backgroundColor(), platform::Color::white(1));
  EXPECT_EQ(screen->webView()->scrollView()->backgroundColor(), platform::Color::white(1));
  EXPECT_EQ(screen->webView()->window(), stack.window);
}

TEST_F(VQSuWebVCEmulatorTest, APageOverAScreenWithoutABarShowsItsBarUntilItIsPopped) {
  // The login panel hides its navigation bar; the page pushed from it needs the bar for its
  // title and its back arrow.
  stack.nav->setNavigationBarHidden(true);
  auto screen = stack.open(page("sdkapicoupon/Agreement/xieyi"));
  ASSERT_TRUE(screen);
  EXPECT_FALSE(stack.nav->isNavigationBarHidden());
  // Lays the views out now, so that the frames compared below take account of the bar that has
  // just appeared.
  platform::Application::shared().layoutNow();
  auto bar = stack.nav->navigationBar();
  EXPECT_FALSE(bar->isHidden());
  EXPECT_GE(screen->view()->frame().origin.y, bar->frame().maxY()) << "the page lies below the bar";
  EXPECT_EQ(platform::tap(*screen->backBtn()), screen->backBtn()) << "a finger reaches the back arrow";
  RunLoop::main().runUntilIdle();
  RunLoop::main().fastForwardBy(platform::NavigationController::kTransitionDuration);
  EXPECT_EQ(stack.nav->topViewController(), stack.root);
  EXPECT_TRUE(stack.nav->isNavigationBarHidden()) << "the screen below gets its hidden bar back";

  // Covered by another screen the page keeps the bar; a screen below that shows its bar keeps it.
  stack.nav->setNavigationBarHidden(false);
  screen = stack.open(page("sdkapicoupon/Agreement/xieyi"));
  ASSERT_TRUE(screen);
  stack.nav->pushViewController(std::make_shared<platform::ViewController>(), false);
  EXPECT_FALSE(stack.nav->isNavigationBarHidden());
  // The page leaves the stack while another screen covers it, a different path from the tap on its
  // own back arrow above.
  stack.nav->popToRootViewController(false);
  EXPECT_FALSE(stack.nav->isNavigationBarHidden());
}

TEST_F(VQSuWebVCEmulatorTest, ChatLinksGoToTheSystemAndTheScreenStays) {
  auto screen = stack.open(page("appview/Test/schemes"));
  ASSERT_TRUE(screen);
  auto web = screen->webView();
  ASSERT_EQ(web->title(), "链接测试");
  struct Case {
    const char* link;
    const char* opened;
  } cases[] = {
      {"QQ 客服（mqqapi）", "mqqapi://card/show_pslcard?src_type=internal&uin=10000"},
      {"QQ 聊天（mqq）", "mqq://im/chat?chat_type=wpa&uin=10000"},
      {"微信（weixin）", "weixin://dl/chat"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(web->followLink(c.link)) << c.link;
    RunLoop::main().runUntilIdle();
    ASSERT_FALSE(Application::shared().openedURLs().empty());
    EXPECT_EQ(Application::shared().openedURLs().back(), c.opened);
    // A cancelled navigation must leave no trace in the web view: the same page, no history entry
    // and no load in progress. The next row also depends on this, as it follows its link from the
    // same page.
    EXPECT_EQ(web->title(), "链接测试");
    EXPECT_FALSE(web->canGoBack());
    EXPECT_FALSE(web->isLoading());
  }
  EXPECT_EQ(stack.nav->topViewController(), screen);
}

TEST_F(VQSuWebVCEmulatorTest, CopyLinksGoToThePasteboardAndTheToastFollowsATenthOfASecondLater) {
  auto screen = stack.open(page("appview/Test/schemes"));
  ASSERT_TRUE(screen);
  auto web = screen->webView();
  struct Case {
    const char* link;
    const char* copied;
  } cases[] = {
      {"复制礼包码 KELTAR2026", "KELTAR2026"},
      {"复制客服QQ群号", "客服QQ群：123456789"},  // percent-encoded in the page
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(web->followLink(c.link));
    // Runs only the work that is due now: the text is already on the pasteboard, but the toast
    // still waits for its 0.1 second delay. The toast must be gone again before the next row,
    // whose first check is that none is showing.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(Pasteboard::general().string(), c.copied);
    EXPECT_FALSE(WebScreenStack::showsText(*screen->view(), "复制成功"));
    RunLoop::main().fastForwardBy(0.1);
    EXPECT_TRUE(WebScreenStack::showsText(*screen->view(), "复制成功")) << c.link;
    RunLoop::main().fastForwardBy(3);  // the toast fades and goes
    EXPECT_FALSE(WebScreenStack::showsText(*screen->view(), "复制成功"));
    EXPECT_EQ(web->title(), "链接测试");
    EXPECT_FALSE(web->canGoBack());
  }
}

TEST_F(VQSuWebVCEmulatorTest, TheMoreButtonOpensTheAddressInTheBrowserOnlyWhenItIsAURL) {
  auto screen = stack.open(page("sdkapicoupon/Agreement/xieyi"), true);
  ASSERT_TRUE(screen);
  auto right = screen->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(right);
  EXPECT_EQ(right->customView(), screen->moreBtn());
  EXPECT_EQ(screen->moreBtn()->frame().size, (platform::Size{25, 25}));
  EXPECT_TRUE(screen->moreBtn()->currentImage());
  EXPECT_EQ(platform::tap(*screen->moreBtn()), screen->moreBtn());
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(Application::shared().openedURLs().size(), 1u);
  EXPECT_EQ(Application::shared().openedURLs().back(), page("sdkapicoupon/Agreement/xieyi"));

  // The action is called directly with text that is not a URL. The count must stay at the 1 left
  // by the tap, so the text is dropped and not passed to the system.
  screen->setUrl("not a url");
  screen->goToSafari();
  EXPECT_EQ(Application::shared().openedURLs().size(), 1u);
}

// Pages that link to each other, on a server of the test's own.
class VQSuWebVCHistoryTest : public ::testing::Test {
 protected:
  // The routes are added before the server starts, so the first request already finds them. "/a"
  // links by absolute path and "/b" by the relative address "c", which resolves to "/c", so both
  // kinds of link are followed.
  VQSuWebVCHistoryTest() {
    page("/a", "<title>第一页</title><a href=\"/b\">下一页</a>");
    page("/b", "<title>第二页</title><a href=\"c\">下一页</a>");
    page("/c", "<title>第三页</title>");
    server.start();
  }
  void page(const std::string& path, const std::string& html) {
    // The handler captures its own copy of the html, because it runs on a later request, when the
    // argument no longer exists.
    server.server().Get(path, [html](const httplib::Request&, httplib::Response& res) {
      res.set_content(html, "text/html; charset=utf-8");
    });
  }
  // Waits for both possible outcomes of a tap: draining the run loop lets the queued work run, and
  // the fast-forward covers the slide if the screen is popped or dismissed. A failed ASSERT here
  // returns from this helper only, not from the calling test.
  void back(VQSuWebVC& screen) {
    ASSERT_EQ(platform::tap(*screen.backBtn()), screen.backBtn());
    RunLoop::main().runUntilIdle();
    RunLoop::main().fastForwardBy(platform::NavigationController::kTransitionDuration);
  }

  // The stack comes after the environment because it must be built in it. Destruction runs in
  // reverse, so the screens go first and the server is still there while they do.
  platform::testing::LoopbackServer server;
  testing::TestEnvironment env;
  WebScreenStack stack;
};

TEST_F(VQSuWebVCHistoryTest, BackWalksThePageHistoryBeforeItPopsTheScreen) {
  auto screen = stack.open(server.url("/a"));
  ASSERT_TRUE(screen);
  ASSERT_TRUE(WebScreenStack::follow(*screen, "下一页"));
  ASSERT_TRUE(WebScreenStack::follow(*screen, "下一页"));
  ASSERT_EQ(screen->webView()->title(), "第三页");
  // Two links were followed, from "/a" through "/b" to "/c", so two taps go back through the pages
  // with the screen still on top. The third finds no history left and pops the screen.
  for (const char* title : {"第二页", "第一页"}) {
    back(*screen);
    EXPECT_EQ(screen->webView()->title(), title);
    EXPECT_EQ(stack.nav->topViewController(), screen);
  }
  back(*screen);
  EXPECT_EQ(stack.nav->topViewController(), stack.root);
}

TEST_F(VQSuWebVCHistoryTest, BackOnTheFirstPagePopsAndAScreenOffAStackIsDismissed) {
  auto screen = stack.open(server.url("/a"));
  ASSERT_TRUE(screen);
  back(*screen);
  EXPECT_EQ(stack.nav->topViewController(), stack.root);

  auto presented = WebScreenStack::make(server.url("/a"));
  ASSERT_TRUE(presented);
  // Here the screen is the root of a controller of its own, so there is nothing below it to pop;
  // with this flag off, the tap on back must dismiss the presented controller.
  presented->setIsShowSuperVc(false);
  auto own = VQNavigationController::withRoot(presented);
  stack.root->present(own, false);
  ASSERT_TRUE(WebScreenStack::waitForPage(*presented));
  back(*presented);
  EXPECT_FALSE(stack.root->presentedViewController());
}

TEST_F(VQSuWebVCHistoryTest, AProgressBarRunsAlongTheTopWhileAPageLoads) {
  // Uses make and not open, since open returns only after the page has loaded, too late to watch
  // the load.
  auto screen = stack.make(server.url("/a"));
  ASSERT_TRUE(screen);
  std::vector<std::shared_ptr<VQWebProgressLayer>> seen;
  stack.nav->pushViewController(screen, true);
  auto web = screen->webView();
  ASSERT_TRUE(web);
  // The observer is added after the push, when the web view exists, and before the run loop is
  // run, so it sees loading begin. It stores shared pointers to the layer, which can then be
  // examined after the screen has dropped it. One entry in the end means that loading began once.
  web->addObserver([&](platform::WebViewProperty p) {
    if (p == platform::WebViewProperty::loading && web->isLoading()) seen.push_back(screen->progressLayer());
  });
  ASSERT_TRUE(WebScreenStack::waitForPage(*screen));
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_TRUE(seen[0]);
  EXPECT_EQ(seen[0]->superlayer(), web->layer());
  EXPECT_EQ(seen[0]->strokeEnd, 1);  // finished
  EXPECT_FALSE(screen->progressLayer());
  // The screen gives up its layer as soon as the load ends, but the finished bar stays in the web
  // view's layer for this delay before it is removed.
  RunLoop::main().fastForwardBy(VQWebProgressLayer::kRemoveDelay);
  EXPECT_EQ(seen[0]->superlayer(), nullptr);
}

}  // namespace
}  // namespace keltar
