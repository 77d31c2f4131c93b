#pragma once
// The web engine without a screen: pages are fetched over the HTTP session, read for their title,
// links and text, and kept in the back-forward history (going back shows the kept page again
// without fetching it). Progress runs 0.1 when a load starts, 0.5 when the reply arrives, 1 when
// it ends. Links are followed when asked (WebView::followLink), as a tap on them would, and forms
// are filled and sent when asked (setFormField, submitForm), as a person typing would. The page's
// visible text shows as plain text in the web view's scroll view, so snapshots show the page.
#include <cstdint>
#include <optional>

#include "platform/net/HttpSession.h"
#include "platform/ui/Label.h"
#include "platform/web/URL.h"
#include "platform/web/WebEngine.h"

namespace platform {

class HeadlessWebEngine : public WebEngine {
 public:
  HeadlessWebEngine(WebView& view, WebEngineClient& client);
  ~HeadlessWebEngine() override;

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
  double estimatedProgress() const override { return progress_; }
  bool isLoading() const override { return loading_; }
  bool hasPendingNavigation() const override { return navigation_.has_value(); }

  std::vector<WebLink> links() const override;
  std::string pageText() const override;
  bool followLink(const std::string& textOrHref) override;
  std::vector<WebForm> forms() const override;
  bool setFormField(const std::string& name, const std::string& value) override;
  // A GET puts the fields in the action's query; a POST sends them as its
  // application/x-www-form-urlencoded body. The submit button's name and value go last.
  bool submitForm(const std::string& buttonText) override;
  void viewDidLayout() override;

 private:
  struct Page {
    HttpRequest request;
    HtmlDocument document;
  };
  struct Navigation {
    std::uint64_t serial = 0;
    NavigationAction action;
    std::optional<URL> parsed;
    std::optional<std::size_t> historyIndex;  // back or forward to this entry
    bool started = false;
    std::optional<HttpRequestId> request;
  };

  void navigate(NavigationAction action, std::optional<std::size_t> historyIndex);
  void interrupt();
  bool isCurrent(std::uint64_t serial) const { return navigation_ && navigation_->serial == serial; }
  void askPolicy(std::uint64_t serial);
  void decided(std::uint64_t serial, NavigationActionPolicy policy);
  void start(std::uint64_t serial);
  void fetch(std::uint64_t serial);
  void received(std::uint64_t serial, const HttpResponse& response);
  void commit(std::uint64_t serial, std::optional<Page> page);
  void finish();
  void fail(WebErrorCode code, std::string description);
  void setProgress(double progress);
  void setLoading(bool loading);
  // Runs `task` on a later turn of the main loop while the view still exists.
  void later(std::function<void()> task);
  void showPage();
  std::vector<TextRun> linkRuns() const;
  std::optional<URL> baseURL() const;
  std::optional<std::string> resolved(const std::string& href) const;
  HttpRequest submission(const WebForm& form, const WebFormButton& button) const;

  WebView& view_;
  WebEngineClient& client_;
  std::vector<Page> history_;
  std::optional<std::size_t> current_;
  std::optional<Navigation> navigation_;
  std::uint64_t serial_ = 0;
  std::shared_ptr<Label> text_;
  double progress_ = 0;
  bool loading_ = false;
};

}  // namespace platform
