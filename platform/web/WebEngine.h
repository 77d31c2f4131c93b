#pragma once
// What loads and shows pages behind a WebView. The headless engine fetches pages over the HTTP
// session; a desktop backend installs an engine that shows real pages at the view's frame. An
// engine reports to its client (the web view) on the main loop, never from inside the call that
// caused the report, and asks the client before every navigation.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/HtmlDocument.h"
#include "platform/web/WebTypes.h"

namespace platform {

class WebView;

class WebEngineClient {
 public:
  virtual ~WebEngineClient() = default;
  virtual void decidePolicyForNavigationAction(const NavigationAction& action, DecisionHandler decisionHandler) = 0;
  virtual void didStartProvisionalNavigation() = 0;
  virtual void didFinishNavigation() = 0;
  virtual void didFailNavigation(const WebError& error) = 0;
  // The web view for an allowed navigation that targets a new window, or null.
  virtual std::shared_ptr<WebView> createWebView(const NavigationAction& action) = 0;
  virtual void propertyChanged(WebViewProperty property) = 0;
};

class WebEngine {
 public:
  virtual ~WebEngine() = default;

  virtual void load(const HttpRequest& request) = 0;
  virtual void reload() = 0;
  // Ends a navigation in progress (it fails as cancelled).
  virtual void stopLoading() = 0;
  virtual bool canGoBack() const = 0;
  virtual bool canGoForward() const = 0;
  virtual void goBack() = 0;
  virtual void goForward() = 0;
  virtual WebBackForwardList backForwardList() const = 0;

  virtual std::string url() const = 0;
  virtual std::string title() const = 0;
  virtual double estimatedProgress() const = 0;
  virtual bool isLoading() const = 0;
  // A navigation asked for has not ended yet: loading, or still waiting for its policy.
  virtual bool hasPendingNavigation() const { return isLoading(); }

  // The current page's links (addresses resolved) and visible text, for tests and tools.
  virtual std::vector<WebLink> links() const = 0;
  virtual std::string pageText() const = 0;
  // Activates the first link whose text or address (as written or resolved) is `textOrHref`;
  // false when the page has none.
  virtual bool followLink(const std::string& textOrHref) = 0;
  // The current page's forms, with what was typed into them. An engine that shows real pages
  // (the desktop's) leaves forms to the person at the screen: none, and nothing to fill.
  virtual std::vector<WebForm> forms() const { return {}; }
  // Types `value` into the first editable field named `name` of the first form holding one;
  // false when the page has none.
  virtual bool setFormField(const std::string& /*name*/, const std::string& /*value*/) { return false; }
  // Sends the form of the first submit button that shows `buttonText`, as a click on it would;
  // false when the page has none.
  virtual bool submitForm(const std::string& /*buttonText*/) { return false; }

  // The view moved to another window or was laid out: an engine that shows pages follows it.
  virtual void viewDidMoveToWindow() {}
  virtual void viewDidLayout() {}
};

using WebEngineFactory = std::function<std::unique_ptr<WebEngine>(WebView& view, WebEngineClient& client)>;

}  // namespace platform
