#pragma once
// The SDK's web page screen: a title, a back button that walks the page history before it closes
// the screen, an optional button that opens the page in the system browser, and a navigation
// policy on the scheme of every address: chat-app links go to the system, copy links of the SDK's
// own scheme go to the pasteboard with a toast, everything else loads. A progress bar runs along
// the top while a page loads.
//
// The scene "VQSuWebVC" of the storyboard "VQSuTabBarVC" (its class is registered by
// registerWebLayoutClasses()): push it with open(), or instantiate it, set name, url and
// isShowSuperVc, then push it. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"
#include "sdk/web/WebLayoutClasses.h"

namespace keltar {

class VQWebProgressLayer;

class VQSuWebVC : public platform::ViewController,
                  public platform::WebNavigationDelegate,
                  public platform::WebUIDelegate {
 public:
  static constexpr double kBarButtonSide = 25;
  // Instantiates the scene with `name`, `url` and isShowSuperVc set and pushes it, animated, on
  // `navigation`. Null (logged) when the scene cannot load.
  // With pages handed to the game (setExternalPages), the page goes there and nothing is pushed.
  static std::shared_ptr<VQSuWebVC> open(platform::NavigationController& navigation, const std::string& name,
                                         const std::string& url);
  // A game with a web view of its own takes the pages the SDK opens (address and title); an
  // empty function gives them back to this screen.
  using ExternalPages = std::function<void(const std::string& url, const std::string& title)>;
  static void setExternalPages(ExternalPages pages);
  // The SDK's own part of a navigation: a chat-app link opens outside the app, a copy link of the
  // SDK's scheme puts its text on the pasteboard with a toast over `toastView` (the key window
  // when null). True when it was handled here, so the page must not load it.
  static bool handleNavigation(const std::string& address, const std::shared_ptr<platform::View>& toastView);

  bool isShowSuperVc() const { return isShowSuperVc_; }
  void setIsShowSuperVc(bool show) { isShowSuperVc_ = show; }
  bool isShowMore() const { return isShowMore_; }
  void setIsShowMore(bool show) { isShowMore_ = show; }
  const std::string& name() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& url() const { return url_; }
  void setUrl(const std::string& url) { url_ = url; }

  std::shared_ptr<platform::WebView> webView() const { return webView_.lock(); }
  std::shared_ptr<platform::Button> backBtn();
  std::shared_ptr<platform::Button> moreBtn();

  void viewDidLoad() override;
  // The screen shows the navigation bar (its title and back arrow) whatever the screen below
  // chose, and gives that choice back when it is popped: the login panel hides its bar.
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // Back one page while the page history allows, else closes the screen.
  void goBack();
  // Opens `url` in the system browser when it is a URL.
  void goToSafari();
  // The text before the first "://" of the percent-decoded address; empty when it does not
  // decode.
  static std::string catchURLSchemeFromURL(const std::string& absoluteString);

  void webViewDecidePolicyForNavigationAction(platform::WebView& webView, const platform::NavigationAction& action,
                                              platform::DecisionHandler decisionHandler) override;
  void webViewDidStartProvisionalNavigation(platform::WebView& webView) override;
  void webViewDidFinishNavigation(platform::WebView& webView) override;
  void webViewDidFailNavigation(platform::WebView& webView, const platform::WebError& error) override;

  // The bar of the load in progress, if any.
  const std::shared_ptr<VQWebProgressLayer>& progressLayer() const { return progressLayer_; }

 private:
  friend void registerWebLayoutClasses();
  static void registerLayoutClass();
  void _initUI();
  void endProgress();

  std::optional<bool> barHiddenBelow_;  // the bar as the screen below had it
  bool isShowSuperVc_ = false;
  bool isShowMore_ = false;
  std::string name_;
  std::string url_;
  std::weak_ptr<platform::WebView> webView_;
  std::shared_ptr<platform::Button> backBtn_;
  std::shared_ptr<platform::Button> moreBtn_;
  std::shared_ptr<VQWebProgressLayer> progressLayer_;
};

}  // namespace keltar
