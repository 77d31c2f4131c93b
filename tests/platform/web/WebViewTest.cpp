/*
 * Drives a web view against a loopback HTTP server and checks which events reach its delegates,
 * and in what order. A navigation normally goes from the policy decision to the start and then to
 * a finish or a failure; the recorder turns each step into a short string. Tests begin a
 * navigation, run the main run loop until it ends, and compare the strings collected. The server's
 * handlers keep hit counts and the last form received, which tests read under the same mutex
 * because the handlers run on other threads.
 */
#include "platform/web/WebView.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Label.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/platform/web/WebNames.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

using platform::testing::Gate;
using platform::testing::LoopbackServer;
using platform::testing::codeName;
using platform::testing::typeName;

// Writes down what the web view tells its delegates, and decides by `policy`.
struct Recorder : WebNavigationDelegate, WebUIDelegate {
  std::vector<std::string> events;
  // Allows everything unless a test puts its own decision here.
  std::function<NavigationActionPolicy(const NavigationAction&)> policy = [](const NavigationAction&) {
    return NavigationActionPolicy::allow;
  };
  // Handed to the web view when a link targets a new window; null means that no window is
  // supplied.
  std::shared_ptr<WebView> newWindow;
  std::function<void()> onFinish;

  void webViewDecidePolicyForNavigationAction(WebView&, const NavigationAction& action,
                                              DecisionHandler handler) override {
    events.push_back(std::string("decide ") + typeName(action.navigationType) + " " + action.request.url +
                     (action.targetsNewWindow ? " new" : ""));
    handler(policy(action));
  }
  void webViewDidStartProvisionalNavigation(WebView&) override { events.push_back("start"); }
  void webViewDidFinishNavigation(WebView& view) override {
    events.push_back("finish " + view.title());
    // Comes last because the callback may release the view that the `view` reference points to.
    if (onFinish) onFinish();
  }
  void webViewDidFailNavigation(WebView&, const WebError& error) override {
    events.push_back(std::string("fail ") + codeName(error.code));
  }
  std::shared_ptr<WebView> webViewCreateWebView(WebView&, const NavigationAction& action) override {
    events.push_back("new window " + action.request.url);
    return newWindow;
  }
  // Looks only at the last event. A cancelled decision writes neither a finish nor a failure, so
  // it never counts as ended; tests of that case run the loop until idle instead of calling
  // settle().
  bool ended() const {
    return !events.empty() && (events.back().starts_with("finish") || events.back().starts_with("fail"));
  }
};

class WebViewTest : public ::testing::Test {
 protected:
  // Routes are registered before the server starts, so that no request can arrive ahead of its
  // handler. One recorder serves as both the navigation and the UI delegate.
  WebViewTest() {
    page("/", "<title>首页</title><a href=\"/second\">第二页</a><a href=\"weixin://dl/chat\">微信</a>"
              "<a href=\"/new\" target=\"_blank\">新窗口</a>");
    page("/second", "<title>第二页</title><a href=\"third\">第三页</a>");
    page("/third", "<title>第三页</title>");
    server.server().Get("/missing", [this](const httplib::Request&, httplib::Response& res) {
      count("/missing");
      res.status = 404;
      res.set_content("<title>找不到页面</title>", "text/html; charset=utf-8");
    });
    // Holds its answer until the gate opens, which keeps a navigation in progress for as long as a
    // test needs it.
    server.server().Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      gate.wait();
      res.set_content("<title>late</title>", "text/html");
    });
    page("/form",
         "<title>表单</title><form method=\"post\" action=\"/sent\"><input type=hidden name=action value=reset>"
         "<input name=\"phone\"><input name=\"code\" value=\"0\"><button name=\"b\" value=\"1\">重置 密码</button>"
         "</form><form action=\"/sent#top\"><input name=\"phone\"><input name=\"q\"><button>搜索</button></form>");
    // Serves both methods: a POST leaves its body in `received` and a GET its target, so one
    // string shows how the form was encoded.
    auto echo = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      received = req.method + " " + req.get_header_value("Content-Type") + " " +
                 (req.method == "POST" ? req.body : req.target);
      res.set_content("<title>已发送</title>", "text/html; charset=utf-8");
    };
    server.server().Post("/sent", echo);
    server.server().Get("/sent", echo);
    server.start();
    view->setNavigationDelegate(recorder);
    view->setUIDelegate(recorder);
  }
  // Runs before the members are destroyed, so a handler still waiting in /hold can return before
  // the server goes.
  ~WebViewTest() override { gate.open(); }

  void page(const std::string& path, const std::string& html) {
    server.server().Get(path, [this, path, html](const httplib::Request&, httplib::Response& res) {
      count(path);
      res.set_content(html, "text/html; charset=utf-8");
    });
  }
  void count(const std::string& path) {
    std::lock_guard lock(mutex);
    ++hits[path];
  }
  // Indexing the map adds a zero entry for a path never requested, so such a path gives 0.
  int hitsOf(const std::string& path) {
    std::lock_guard lock(mutex);
    return hits[path];
  }
  // Runs the loop until the navigation in progress ends; gives the events it caused.
  std::vector<std::string> settle() {
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return recorder->ended(); }, 60));
    // Runs whatever the navigation left queued, so that late events land in this list and not in
    // the next one.
    RunLoop::main().runUntilIdle();
    // Emptying the list also makes ended() false again, ready for the next navigation.
    return std::exchange(recorder->events, {});
  }
  std::vector<std::string> load(const std::string& path) {
    HttpRequest request;
    request.url = server.url(path);
    view->load(request);
    return settle();
  }

  // Members are destroyed in reverse order. The mutex, the records and the gate stand before the
  // server because its handlers use them, and the view stands after the environment so that it
  // goes first.
  std::mutex mutex;
  std::map<std::string, int> hits;
  std::string received;  // the method, content type and body (or target) of the last form sent
  Gate gate;
  LoopbackServer server;
  keltar::testing::TestEnvironment env;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  std::shared_ptr<WebView> view = std::make_shared<WebView>(Rect{0, 0, 375, 600});
};

using Events = std::vector<std::string>;

TEST_F(WebViewTest, LoadsAPageOnceTheDelegateAllowsIt) {
  std::vector<double> progress;
  std::vector<bool> loading;
  // The observer hears only which property changed and reads the new value from the view, so the
  // view must hold that value before it notifies.
  view->addObserver([&](WebViewProperty p) {
    if (p == WebViewProperty::estimatedProgress) progress.push_back(view->estimatedProgress());
    if (p == WebViewProperty::loading) loading.push_back(view->isLoading());
  });
  HttpRequest request;
  request.url = server.url("/");
  view->load(request);
  EXPECT_TRUE(recorder->events.empty());  // nothing is decided inside the call
  EXPECT_EQ(settle(), (Events{"decide other " + server.url("/"), "start", "finish 首页"}));
  EXPECT_EQ(view->title(), "首页");
  EXPECT_EQ(view->url(), server.url("/"));
  EXPECT_EQ(progress, (std::vector<double>{0.1, 0.5, 1.0}));
  EXPECT_EQ(loading, (std::vector<bool>{true, false}));
  ASSERT_EQ(view->links().size(), 3u);
  // Links carry resolved addresses: "/second" gains the server's origin, while an address with its
  // own scheme stays as written.
  EXPECT_EQ(view->links()[0].href, server.url("/second"));
  EXPECT_EQ(view->links()[1].href, "weixin://dl/chat");
  EXPECT_FALSE(view->canGoBack());
  ASSERT_EQ(view->scrollView()->subviews().size(), 1u);  // the page's text shows
  auto text = std::dynamic_pointer_cast<Label>(view->scrollView()->subviews()[0]);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "第二页微信新窗口");
  EXPECT_GT(view->scrollView()->contentSize().height, text->frame().size.height);
}

TEST_F(WebViewTest, FollowsLinksAndWalksTheHistoryThroughTheDelegate) {
  load("/");
  ASSERT_TRUE(view->followLink("第二页"));
  EXPECT_EQ(settle(), (Events{"decide link " + server.url("/second"), "start", "finish 第二页"}));
  ASSERT_TRUE(view->followLink("third"));  // by its address as written, resolved against the page
  EXPECT_EQ(settle(), (Events{"decide link " + server.url("/third"), "start", "finish 第三页"}));
  ASSERT_TRUE(view->canGoBack());

  view->goBack();
  EXPECT_EQ(settle(), (Events{"decide backForward " + server.url("/second"), "start", "finish 第二页"}));
  EXPECT_EQ(hitsOf("/second"), 1);  // the kept page shows again
  EXPECT_TRUE(view->canGoForward());
  view->goBack();
  EXPECT_EQ(settle(), (Events{"decide backForward " + server.url("/"), "start", "finish 首页"}));
  EXPECT_FALSE(view->canGoBack());
  view->goBack();  // nothing further back
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(recorder->events.empty());

  view->goForward();
  settle();
  EXPECT_EQ(view->title(), "第二页");
  // Here the link is named by its full resolved address, a third way besides its text and the
  // address as written.
  view->followLink(server.url("/third"));  // a new page drops the forward entries
  settle();
  view->goBack();
  settle();
  ASSERT_TRUE(view->followLink("第三页"));
  settle();
  // The list was first page, second page, third page; going back to the second and following its
  // link replaces the forward entry. That gives three items again, with the zero-based index 2 as
  // the current one.
  WebBackForwardList list = view->backForwardList();
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_EQ(list.current, 2u);
  EXPECT_EQ(list.items[1].title, "第二页");
  EXPECT_FALSE(view->canGoForward());
  EXPECT_FALSE(view->followLink("没有这个链接"));
}

TEST_F(WebViewTest, FormsAreFilledByFieldNameAndSentAsTheirButtonWould) {
  load("/form");
  EXPECT_FALSE(view->setFormField("action", "other")) << "a hidden field takes no typing";
  EXPECT_FALSE(view->setFormField("missing", "x"));
  EXPECT_FALSE(view->submitForm("没有这个按钮"));
  ASSERT_TRUE(view->setFormField("phone", "138 0013&8000"));  // the first form holding it
  ASSERT_TRUE(view->setFormField("code", "123456"));
  ASSERT_TRUE(view->submitForm("重置 密码"));
  EXPECT_TRUE(view->hasPendingNavigation()) << "the page shown is about to go, before its policy";
  // A pending navigation counts from the submit call, but loading begins only after the policy
  // allows it.
  EXPECT_FALSE(view->isLoading());
  EXPECT_EQ(settle(), (Events{"decide form " + server.url("/sent"), "start", "finish 已发送"}));
  EXPECT_FALSE(view->hasPendingNavigation());
  {
    // The inner scope releases the mutex before the next form is sent, since the server's handler
    // needs it to answer.
    std::lock_guard lock(mutex);
    // Fields go in document order, the hidden one included, followed by the pressed button's b=1.
    // A space is sent as a plus sign and the ampersand as %26.
    EXPECT_EQ(received, "POST application/x-www-form-urlencoded action=reset&phone=138+0013%268000&code=123456&b=1");
  }
  view->goBack();
  settle();
  EXPECT_EQ(view->forms()[0].fields[1].value, "138 0013&8000") << "the kept page keeps what was typed";

  ASSERT_TRUE(view->setFormField("q", "中"));
  ASSERT_TRUE(view->submitForm("搜索"));
  settle();
  std::lock_guard lock(mutex);
  // A GET form puts its fields in the query and drops the "#top" of its action. The two spaces
  // surround an empty content type, phone is empty because the number was typed into the first
  // form, and 中 is sent as its UTF-8 bytes E4 B8 AD.
  EXPECT_EQ(received, "GET  /sent?phone=&q=%E4%B8%AD");
  EXPECT_EQ(view->url(), server.url("/sent?phone=&q=%E4%B8%AD"));
}

TEST_F(WebViewTest, ReloadFetchesTheCurrentPageAgainInItsPlace) {
  load("/");
  view->followLink("第二页");
  settle();
  view->reload();
  EXPECT_EQ(settle(), (Events{"decide reload " + server.url("/second"), "start", "finish 第二页"}));
  // Unlike a step through the history, a reload asks the server again, yet it adds no entry to the
  // list.
  EXPECT_EQ(hitsOf("/second"), 2);
  EXPECT_EQ(view->backForwardList().items.size(), 2u);
  EXPECT_TRUE(view->canGoBack());
}

TEST_F(WebViewTest, OtherSchemesReachOnlyTheDelegateAndCancelledNavigationsLoadNothing) {
  load("/");
  // An allowed address of a foreign scheme gets as far as the start and then fails, while a
  // cancelled one leaves just the decision. No row changes the page or the history, so all three
  // can run on the same view.
  struct Case {
    const char* link;
    NavigationActionPolicy policy;
    Events events;
  } cases[] = {
      {"微信", NavigationActionPolicy::cancel, {"decide link weixin://dl/chat"}},
      {"微信", NavigationActionPolicy::allow, {"decide link weixin://dl/chat", "start", "fail unsupportedURL"}},
      {"第二页", NavigationActionPolicy::cancel, {"decide link " + server.url("/second")}},
  };
  for (const auto& c : cases) {
    recorder->policy = [&](const NavigationAction&) { return c.policy; };
    ASSERT_TRUE(view->followLink(c.link));
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(view->hasPendingNavigation()) << c.link;
    EXPECT_EQ(std::exchange(recorder->events, {}), c.events) << c.link;
    EXPECT_EQ(view->title(), "首页");
    EXPECT_FALSE(view->canGoBack());
  }
  EXPECT_EQ(hitsOf("/second"), 0);
}

TEST_F(WebViewTest, LoadFailuresAreReportedAndErrorPagesShow) {
  // A 404 answer with a body is a page like another: it finishes and shows its title instead of
  // failing.
  EXPECT_EQ(load("/missing"), (Events{"decide other " + server.url("/missing"), "start", "finish 找不到页面"}));
  HttpRequest bad;
  bad.url = "http://127.0.0.1/a page";
  view->load(bad);
  EXPECT_EQ(settle(), (Events{"start", "fail badURL"}));  // nothing to decide about
  // Starting and stopping a second server yields a well-formed address where nothing listens any
  // longer, so the connection itself fails.
  LoopbackServer closed;
  closed.start();
  std::string gone = closed.url("/");
  closed.stop();
  HttpRequest unreachable;
  unreachable.url = gone;
  view->load(unreachable);
  EXPECT_EQ(settle(), (Events{"decide other " + gone, "start", "fail cannotConnect"}));
  // Both failed loads leave the earlier page in place.
  EXPECT_EQ(view->title(), "找不到页面");
  EXPECT_FALSE(view->isLoading());
}

TEST_F(WebViewTest, ANewLoadOrStopEndsTheNavigationInProgressAsCancelled) {
  HttpRequest held;
  held.url = server.url("/hold");
  view->load(held);
  // Two events, the decision and the start, mean the request is under way while the server holds
  // its answer.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->events.size() == 2; }, 60));
  EXPECT_TRUE(view->isLoading());
  // The held navigation reports its cancellation before the new one asks for its decision, so the
  // two sets of events do not mix.
  EXPECT_EQ(load("/"), (Events{"decide other " + held.url, "start", "fail cancelled", "decide other " + server.url("/"),
                               "start", "finish 首页"}));
  view->load(held);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->events.size() == 2; }, 60));
  view->stopLoading();
  EXPECT_EQ(settle(), (Events{"decide other " + held.url, "start", "fail cancelled"}));
  EXPECT_FALSE(view->isLoading());
  EXPECT_EQ(view->title(), "首页");
}

TEST_F(WebViewTest, NewWindowLinksGoToTheUIDelegate) {
  load("/");
  ASSERT_TRUE(view->followLink("新窗口"));
  RunLoop::main().runUntilIdle();
  // The recorder supplies no view yet, so the link ends with the request for a window and the
  // current page stays.
  EXPECT_EQ(std::exchange(recorder->events, {}),
            (Events{"decide link " + server.url("/new") + " new", "new window " + server.url("/new")}));
  EXPECT_EQ(view->title(), "首页");

  auto other = std::make_shared<WebView>();
  auto otherRecorder = std::make_shared<Recorder>();
  other->setNavigationDelegate(otherRecorder);
  // With a view supplied, the link loads there, and that view's own delegate decides about the
  // address once more, now as type "other".
  recorder->newWindow = other;
  ASSERT_TRUE(view->followLink("新窗口"));
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return otherRecorder->ended(); }, 60));
  // The fixture registers no route for /new, so the page that comes back has no title.
  EXPECT_EQ(otherRecorder->events, (Events{"decide other " + server.url("/new"), "start", "finish "}));
  EXPECT_EQ(other->url(), server.url("/new"));
}

TEST_F(WebViewTest, ADelegateMayReleaseTheViewItHears) {
  // Drops the test's reference to the view from within the view's own callback, so the view must
  // not rely on that owner once the callback returns.
  recorder->onFinish = [&] { view.reset(); };
  load("/");
  EXPECT_FALSE(view);

  view = std::make_shared<WebView>();
  DecisionHandler kept;
  // Stores the decision handler instead of calling it, which leaves the navigation waiting for its
  // policy while the test releases the view.
  struct Holder : WebNavigationDelegate {
    DecisionHandler* kept;
    void webViewDecidePolicyForNavigationAction(WebView&, const NavigationAction&, DecisionHandler h) override { *kept = h; }
  };
  auto holder = std::make_shared<Holder>();
  holder->kept = &kept;
  view->setNavigationDelegate(holder);
  HttpRequest request;
  request.url = server.url("/");
  view->load(request);
  RunLoop::main().runUntilIdle();
  ASSERT_TRUE(kept);
  view.reset();
  kept(NavigationActionPolicy::allow);  // the view is gone: nothing happens
  kept(NavigationActionPolicy::allow);  // a second decision is ignored
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(hitsOf("/"), 1);  // only the first view's load
}

TEST_F(WebViewTest, ObserversMayRemoveThemselvesWhileTheyHear) {
  int heard = 0;
  // Declared before the call that sets it so that the lambda can refer to it; the value is in
  // place by the time the load sends the first change.
  WebView::ObserverId id = 0;
  id = view->addObserver([&](WebViewProperty) {
    ++heard;
    view->removeObserver(id);
  });
  load("/");
  // A load changes progress and loading several times, so a count of one shows that the removal
  // took effect at once.
  EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace platform
