#pragma once
// A view that shows web pages: load a request, walk the back-forward history, decide every
// navigation through the navigation delegate before it happens, and observe title, address,
// progress and loading. The pages come from a WebEngine: headless by default (pages fetched over
// the HTTP session, links followed on request), a backend's engine once it installs a factory.
// A web view lives in a shared_ptr like every view. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebViewDelegates.h"

namespace platform {

class WebView : public View {
 public:
  explicit WebView(const Rect& frame = {});
  ~WebView() override;

  // Loads the request (a GET of the URL unless it says otherwise). An address that does not
  // parse fails with badURL; a scheme other than http(s) and about:blank is asked of the delegate
  // and then fails with unsupportedURL when allowed.
  void load(HttpRequest request);
  void reload();
  void stopLoading();
  bool canGoBack() const;
  bool canGoForward() const;
  void goBack();
  void goForward();
  WebBackForwardList backForwardList() const;

  std::string url() const;
  std::string title() const;
  // 0...1 through the current load; 1 once it has finished.
  double estimatedProgress() const;
  bool isLoading() const;
  // From the moment a load, a followed link or a sent form asks for a navigation until it has
  // ended (finished, failed, or refused by the navigation delegate): the page shown may be
  // about to go.
  bool hasPendingNavigation() const;

  using ObserverId = std::uint64_t;
  ObserverId addObserver(std::function<void(WebViewProperty)> observer);
  void removeObserver(ObserverId id);

  std::shared_ptr<WebNavigationDelegate> navigationDelegate() const { return navigationDelegate_.lock(); }
  void setNavigationDelegate(const std::shared_ptr<WebNavigationDelegate>& delegate) { navigationDelegate_ = delegate; }
  std::shared_ptr<WebUIDelegate> uiDelegate() const { return uiDelegate_.lock(); }
  void setUIDelegate(const std::shared_ptr<WebUIDelegate>& delegate) { uiDelegate_ = delegate; }

  // The scroll view the page shows in, filling the view (made on first use).
  std::shared_ptr<ScrollView> scrollView();

  // The current page's links and text, and following a link as a tap would (see WebEngine).
  std::vector<WebLink> links() const;
  std::string pageText() const;
  bool followLink(const std::string& textOrHref);
  // The current page's forms, filling a field and sending a form by its button (see WebEngine).
  std::vector<WebForm> forms() const;
  bool setFormField(const std::string& name, const std::string& value);
  bool submitForm(const std::string& buttonText);

  // The engine of web views made from now on; null restores the headless engine.
  static void setEngineFactory(WebEngineFactory factory);
  // Makes "WebView" a class that layout files may name.
  static void registerLayoutClass();

  void layoutSubviews() override;
  void didMoveToWindow() override;

 private:
  class Client;
  void notify(WebViewProperty property);

  std::shared_ptr<ScrollView> scrollView_;
  std::unique_ptr<Client> client_;
  std::unique_ptr<WebEngine> engine_;
  std::weak_ptr<WebNavigationDelegate> navigationDelegate_;
  std::weak_ptr<WebUIDelegate> uiDelegate_;
  std::vector<std::pair<ObserverId, std::function<void(WebViewProperty)>>> observers_;
  ObserverId nextObserver_ = 1;
};

}  // namespace platform
