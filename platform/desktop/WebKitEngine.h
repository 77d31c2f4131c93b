#pragma once
// A web view's engine on the desktop: a WebKitGTK page shown at the web view's frame in the
// window's page layer. Every navigation the page wants to make (the first load, links, forms,
// redirects, back and forward, reloads) is decided by the web view's navigation delegate first;
// load progress, title, address and the real history are reported to the web view. Reports come
// on later turns of the main loop. Main thread only.
#include <memory>

#include "platform/web/WebEngine.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitPolicyDecision WebKitPolicyDecision;
typedef struct _GError GError;

namespace platform {

class WebKitEngine final : public WebEngine {
 public:
  WebKitEngine(WebView& view, WebEngineClient& client);
  ~WebKitEngine() override;
  WebKitEngine(const WebKitEngine&) = delete;
  WebKitEngine& operator=(const WebKitEngine&) = delete;

  // The factory for WebView::setEngineFactory.
  static WebEngineFactory factory();

  void load(const HttpRequest& request) override;
  void reload() override;
  void stopLoading() override;
  bool canGoBack() const override;
  bool canGoForward() const override;
  void goBack() override;
  void goForward() override;
  WebBackForwardList backForwardList() const override;

  std::string url() const override;
  std::string title() const override;
  double estimatedProgress() const override;
  bool isLoading() const override;

  // The page's content lives in another process: links and text are not read back, and links
  // are followed by the person, not on request.
  std::vector<WebLink> links() const override { return {}; }
  std::string pageText() const override { return {}; }
  bool followLink(const std::string&) override { return false; }

  // Used by the signal handlers.
  bool decide(WebKitPolicyDecision* decision, bool newWindow);
  void loadChanged(int event);
  void loadFailed(const char* uri, GError* error);
  void changed(WebViewProperty property);

 private:
  void later(std::function<void()> report);
  void allowed(WebKitPolicyDecision* decision, const NavigationAction& action);

  WebView& view_;
  WebEngineClient& client_;
  WebKitWebView* page_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool failed_ = false;
};

}  // namespace platform
