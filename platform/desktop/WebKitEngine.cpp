/*
 * Connects one WebKitGTK page to a web view. Commands and queries go straight to the page, while
 * its signals pass through the static callbacks to the engine's methods, which report to the
 * client through later(). A navigation decision is held open until the client answers; an allowed
 * one is then used, handed to another web view or turned into a failure. Deferred work checks
 * `alive_`, which the destructor sets to false, because it can come due after the engine has gone.
 */
#include "platform/desktop/WebKitEngine.h"

#include <webkit2/webkit2.h>

#include "platform/desktop/WebPageLayer.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/web/URL.h"
#include "platform/web/WebView.h"

namespace platform {

namespace {

NavigationType navigationType(WebKitNavigationType type) {
  switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return NavigationType::linkActivated;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: return NavigationType::formSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return NavigationType::backForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD: return NavigationType::reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return NavigationType::formResubmitted;
    default: return NavigationType::other;
  }
}

WebErrorCode errorCode(const GError* error) {
  // Single codes are tested before whole domains, since they share those domains: a cancelled load
  // would otherwise come out as cannotConnect.
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
    return WebErrorCode::cancelled;
  }
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return WebErrorCode::timedOut;
  if (error->domain == WEBKIT_POLICY_ERROR) return WebErrorCode::unsupportedURL;
  if (error->domain == WEBKIT_NETWORK_ERROR || error->domain == G_IO_ERROR || error->domain == G_RESOLVER_ERROR) {
    return WebErrorCode::cannotConnect;
  }
  return WebErrorCode::other;
}

// WebKit gives null for a missing address or title, and a std::string cannot be built from null.
std::string text(const char* s) { return s ? s : ""; }

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer self) {
  // FALSE leaves response decisions to WebKit. The two remaining types both carry a navigation
  // policy decision, which the cast in decide() relies on.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  return static_cast<WebKitEngine*>(self)->decide(decision, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION);
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  static_cast<WebKitEngine*>(self)->loadChanged(int(event));
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self) {
  static_cast<WebKitEngine*>(self)->loadFailed(uri, error);
  return FALSE;
}

// A C callback cannot capture, so the property is a template argument and each notify signal gets
// a function of its own.
template <WebViewProperty property>
void onNotify(GObject*, GParamSpec*, gpointer self) {
  static_cast<WebKitEngine*>(self)->changed(property);
}

void onHistoryChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer self) {
  static_cast<WebKitEngine*>(self)->changed(WebViewProperty::canGoBack);
  static_cast<WebKitEngine*>(self)->changed(WebViewProperty::canGoForward);
}

}  // namespace

WebEngineFactory WebKitEngine::factory() {
  return [](WebView& view, WebEngineClient& client) -> std::unique_ptr<WebEngine> {
    return std::make_unique<WebKitEngine>(view, client);
  };
}

WebKitEngine::WebKitEngine(WebView& view, WebEngineClient& client)
    : view_(view), client_(client), page_(WEBKIT_WEB_VIEW(webkit_web_view_new())) {
  // A new widget has a floating reference. Sinking it makes the engine an owner, so the page
  // survives its removal from the layer until the destructor releases it.
  g_object_ref_sink(page_);
  g_signal_connect(page_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
  g_signal_connect(page_, "load-changed", G_CALLBACK(onLoadChanged), this);
  g_signal_connect(page_, "load-failed", G_CALLBACK(onLoadFailed), this);
  g_signal_connect(page_, "notify::title", G_CALLBACK(onNotify<WebViewProperty::title>), this);
  g_signal_connect(page_, "notify::uri", G_CALLBACK(onNotify<WebViewProperty::url>), this);
  g_signal_connect(page_, "notify::estimated-load-progress", G_CALLBACK(onNotify<WebViewProperty::estimatedProgress>), this);
  g_signal_connect(page_, "notify::is-loading", G_CALLBACK(onNotify<WebViewProperty::loading>), this);
  // History changes are signalled by the list and not by the page, so the destructor has to
  // disconnect from both objects.
  g_signal_connect(webkit_web_view_get_back_forward_list(page_), "changed", G_CALLBACK(onHistoryChanged), this);
  if (WebPageLayer* layer = WebPageLayer::current()) layer->add(GTK_WIDGET(page_), &view_);
}

WebKitEngine::~WebKitEngine() {
  *alive_ = false;
  // Signals are disconnected first, because stopping a load can emit more of them into an engine
  // that is being destroyed. The layer holds a plain pointer to the page, so the page is removed
  // from it before the widget is destroyed.
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(page_), this);
  g_signal_handlers_disconnect_by_data(page_, this);
  webkit_web_view_stop_loading(page_);
  if (WebPageLayer* layer = WebPageLayer::current()) layer->remove(GTK_WIDGET(page_));
  gtk_widget_destroy(GTK_WIDGET(page_));
  g_object_unref(page_);
}

// Posts the report with a weak pointer to the flag. Once the engine is gone the lock fails or the
// flag reads false, and the report is dropped; this is what lets reports capture `this`. Reports
// posted here must therefore not be relied on for cleanup.
void WebKitEngine::later(std::function<void()> report) {
  RunLoop::main().post([alive = std::weak_ptr<bool>(alive_), report = std::move(report)] {
    if (auto a = alive.lock(); a && *a) report();
  });
}

void WebKitEngine::load(const HttpRequest& request) {
  const auto parsed = URL::parse(request.url);
  if (!parsed) {
    // A start is reported before the failure, so the client sees the same sequence as for a load
    // that WebKit began and could not complete.
    later([this, url = request.url] {
      client_.didStartProvisionalNavigation();
      client_.didFailNavigation(WebError{WebErrorCode::badURL, url, "the address is not a URL"});
    });
    return;
  }
  WebKitURIRequest* uri = webkit_uri_request_new(parsed->absoluteString().c_str());
  // WebKit has no headers for an address that is not HTTP, so the pointer can be null and the
  // request's headers are then left out.
  if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(uri)) {
    for (const auto& [name, value] : request.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_web_view_load_request(page_, uri);
  g_object_unref(uri);
}

// The delegate decides on a later turn; WebKit waits for the decision meanwhile.
bool WebKitEngine::decide(WebKitPolicyDecision* decision, bool newWindow) {
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* source = webkit_navigation_policy_decision_get_navigation_action(navigation);
  NavigationAction action;
  action.request.url = text(webkit_uri_request_get_uri(webkit_navigation_action_get_request(source)));
  action.navigationType = navigationType(webkit_navigation_action_get_navigation_type(source));
  action.targetsNewWindow = newWindow;
  // WebKit may drop its own reference when the signal handler returns, so one is held until the
  // client has answered.
  g_object_ref(decision);
  later([this, decision, action] {
    // The client keeps the callback and may call it at any time, even twice. `once` lets the first
    // answer through alone, as a second would release the decision again. `alive` is captured
    // separately because the callback can outlive the engine; the decision is then ignored without
    // touching `this`.
    auto once = std::make_shared<bool>(false);
    std::weak_ptr<bool> alive = alive_;
    client_.decidePolicyForNavigationAction(action, [this, decision, action, once, alive](NavigationActionPolicy policy) {
      if (std::exchange(*once, true)) return;
      auto a = alive.lock();
      if (!a || !*a || policy == NavigationActionPolicy::cancel) {
        webkit_policy_decision_ignore(decision);
      } else {
        allowed(decision, action);
      }
      g_object_unref(decision);
    });
  });
  // True tells WebKit that the signal is handled and that the decision will follow.
  return true;
}

// An allowed navigation that targets a new window goes to the web view the UI delegate gives;
// one to a scheme that pages cannot show fails as unsupported, after the delegate has seen it.
void WebKitEngine::allowed(WebKitPolicyDecision* decision, const NavigationAction& action) {
  const auto parsed = URL::parse(action.request.url);
  if (action.targetsNewWindow) {
    // This page stays where it is. The request is loaded by the web view that the client returns,
    // and is dropped when it returns none.
    webkit_policy_decision_ignore(decision);
    later([this, action] {
      if (auto other = client_.createWebView(action)) other->load(action.request);
    });
    return;
  }
  // about:blank is not HTTP but can be shown, so it is let through. An address that does not parse
  // also passes to WebKit; one that parses with a scheme such as mailto is ignored and reported as
  // unsupportedURL.
  if (parsed && !parsed->isHttp() && action.request.url != "about:blank") {
    webkit_policy_decision_ignore(decision);
    later([this, action, scheme = parsed->scheme] {
      client_.didStartProvisionalNavigation();
      client_.didFailNavigation(WebError{WebErrorCode::unsupportedURL, action.request.url,
                                         "the web view does not load " + scheme + " addresses"});
    });
    return;
  }
  webkit_policy_decision_use(decision);
}

// WebKit sends the finished event after a failed load too, so `failed_` holds back the success
// report until the next start clears it. The other events, such as redirected and committed, are
// not reported.
void WebKitEngine::loadChanged(int event) {
  if (event == WEBKIT_LOAD_STARTED) {
    failed_ = false;
    later([this] { client_.didStartProvisionalNavigation(); });
  } else if (event == WEBKIT_LOAD_FINISHED && !failed_) {
    later([this] { client_.didFinishNavigation(); });
  }
}

void WebKitEngine::loadFailed(const char* uri, GError* error) {
  failed_ = true;
  // The address and the message are copied now, since WebKit's own are not kept for the later turn
  // in which the report runs.
  later([this, e = WebError{errorCode(error), text(uri), text(error ? error->message : nullptr)}] {
    client_.didFailNavigation(e);
  });
}

void WebKitEngine::changed(WebViewProperty property) {
  // The report names the property but carries no value, so a reader that asks the engine then gets
  // the value of that moment, not of the signal.
  later([this, property] { client_.propertyChanged(property); });
}

void WebKitEngine::reload() { webkit_web_view_reload(page_); }
void WebKitEngine::stopLoading() { webkit_web_view_stop_loading(page_); }
bool WebKitEngine::canGoBack() const { return webkit_web_view_can_go_back(page_); }
bool WebKitEngine::canGoForward() const { return webkit_web_view_can_go_forward(page_); }
void WebKitEngine::goBack() { webkit_web_view_go_back(page_); }
void WebKitEngine::goForward() { webkit_web_view_go_forward(page_); }
std::string WebKitEngine::url() const { return text(webkit_web_view_get_uri(page_)); }
std::string WebKitEngine::title() const { return text(webkit_web_view_get_title(page_)); }
double WebKitEngine::estimatedProgress() const { return webkit_web_view_get_estimated_load_progress(page_); }
bool WebKitEngine::isLoading() const { return webkit_web_view_is_loading(page_); }

// Flattens WebKit's history, where 0 is the current item and negative indexes lie behind it, into
// one list from oldest to newest. With two items back and one forward, i runs from -2 to 1 and
// `current` becomes 2.
WebBackForwardList WebKitEngine::backForwardList() const {
  WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(page_);
  WebBackForwardList result;
  // Before the first page there is no current item, and the result stays empty.
  if (!webkit_back_forward_list_get_current_item(list)) return result;
  GList* back = webkit_back_forward_list_get_back_list(list);
  GList* forward = webkit_back_forward_list_get_forward_list(list);
  const int backs = int(g_list_length(back));
  const int forwards = int(g_list_length(forward));
  // Just the list cells are freed; the items still belong to WebKit.
  g_list_free(back);
  g_list_free(forward);
  for (int i = -backs; i <= forwards; ++i) {
    WebKitBackForwardListItem* item = webkit_back_forward_list_get_nth_item(list, i);
    if (!item) continue;
    // Taken from the size so far and not from `backs`, so it stays right when an earlier item was
    // skipped.
    if (i == 0) result.current = result.items.size();
    result.items.push_back({text(webkit_back_forward_list_item_get_uri(item)),
                            text(webkit_back_forward_list_item_get_title(item))});
  }
  return result;
}

}  // namespace platform
