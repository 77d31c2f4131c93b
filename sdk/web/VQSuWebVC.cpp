/*
 * Shows one address in a web view under a navigation bar and decides what becomes of each
 * navigation the web view asks about. open() either hands the page to the process-wide external
 * handler or builds the scene, fills in its fields and pushes it; when the view loads, _initUI()
 * reads those fields and starts the load. From there the web view drives the object through its
 * delegate calls: the policy call sorts addresses by scheme, and the start, finish and fail calls
 * create and release the progress layer.
 */
#include "sdk/web/VQSuWebVC.h"

#include <algorithm>
#include <array>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessSingleton.h"
#include "platform/ui/Application.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Window.h"
#include "platform/web/URL.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/ui/HBXMessage.h"
#include "sdk/ui/ImageHelpers.h"
#include "sdk/web/VQWebProgressLayer.h"

namespace keltar {

namespace {

// Matched anywhere in the scheme, not as the whole of it: "mqq" also catches a longer scheme such
// as "mqqwpa".
constexpr std::array<const char*, 3> kChatAppSchemes{"mqq", "mqqapi", "weixin"};
constexpr const char* kCopyScheme = "keltarcopy";
constexpr const char* kCopySeparator = "://?";
constexpr platform::Seconds kCopyToastDelay = 0.1;
constexpr double kProgressHeight = 4;

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The last piece of `text` split at `separator` (the whole text when it does not occur).
std::string lastPiece(const std::string& text, const std::string& separator) {
  std::size_t at = text.rfind(separator);
  return at == std::string::npos ? text : text.substr(at + separator.size());
}

std::shared_ptr<platform::Button> barButton(const char* image) {
  auto button = std::make_shared<platform::Button>(
      platform::Rect{0, 0, VQSuWebVC::kBarButtonSide, VQSuWebVC::kBarButtonSide});
  button->setImage(sdkImageNamed(image));
  return button;
}

struct ExternalPagesSlot {
  VQSuWebVC::ExternalPages pages;
};

ExternalPagesSlot& externalPages() { return platform::processSingleton<ExternalPagesSlot>(); }

void copyFromURL(const std::string& absoluteString, const std::shared_ptr<platform::View>& toastView) {
  std::string text = platform::removingPercentEncoding(absoluteString).value_or(absoluteString);
  platform::Pasteboard::general().setString(lastPiece(text, kCopySeparator));
  // The delayed task holds the toast view, but looks up the key window only when it runs, so the
  // toast lands on the window that is key by then.
  platform::postToMainAfter(kCopyToastDelay, [toastView] {
    std::shared_ptr<platform::View> view = toastView;
    if (!view) view = platform::Application::shared().keyWindow();
    if (view) HBXMessage::showMessage("复制成功", view);
  });
}

}  // namespace

void VQSuWebVC::setExternalPages(ExternalPages pages) { externalPages().pages = std::move(pages); }

std::shared_ptr<VQSuWebVC> VQSuWebVC::open(platform::NavigationController& navigation, const std::string& name,
                                           const std::string& url) {
  // A null return does not by itself mean failure: it is also the answer when the external handler
  // took the page.
  if (const auto& pages = externalPages().pages) {
    pages(url, name);
    return nullptr;
  }
  std::string error;
  auto page = std::dynamic_pointer_cast<VQSuWebVC>(
      platform::instantiateScene(getBundlePath(), "VQSuTabBarVC", "VQSuWebVC", &error));
  if (!page) {
    platform::log(platform::LogLevel::warning, "VQSuWebVC: cannot open the web page: " + error);
    return nullptr;
  }
  // Set before the push because _initUI() reads title and address once; a later setName() or
  // setUrl() changes neither the title shown nor the page loaded.
  page->setName(name);
  page->setUrl(url);
  page->setIsShowSuperVc(true);
  navigation.pushViewController(page, true);
  return page;
}

void VQSuWebVC::registerLayoutClass() {
  platform::LayoutRegistry::shared().registerController<VQSuWebVC>("VQSuWebVC").outlet("webView", &VQSuWebVC::webView_);
}

std::shared_ptr<platform::Button> VQSuWebVC::backBtn() {
  if (!backBtn_) {
    backBtn_ = barButton("VQ_nav_back.png");
    backBtn_->addTarget(sharedAs<VQSuWebVC>(), &VQSuWebVC::goBack, platform::ControlEvent::touchUpInside);
  }
  return backBtn_;
}

std::shared_ptr<platform::Button> VQSuWebVC::moreBtn() {
  if (!moreBtn_) {
    moreBtn_ = barButton("vq_tab_webMore.png");
    moreBtn_->addTarget(sharedAs<VQSuWebVC>(), &VQSuWebVC::goToSafari, platform::ControlEvent::touchUpInside);
  }
  return moreBtn_;
}

void VQSuWebVC::viewDidLoad() {
  ViewController::viewDidLoad();
  _initUI();
}

void VQSuWebVC::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  auto navigation = navigationController();
  if (!navigation) return;
  // Recorded only on the first appearance: when a covering screen goes away this runs again, and
  // by then the bar state is no longer that of the screen below.
  if (!barHiddenBelow_) barHiddenBelow_ = navigation->isNavigationBarHidden();
  navigation->setNavigationBarHidden(false, animated);
}

// Popped (no longer on its stack), the screen below gets its bar back; covered by another
// screen, it keeps it.
void VQSuWebVC::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  auto navigation = navigationController();
  if (!navigation || !barHiddenBelow_) return;
  const auto& stack = navigation->viewControllers();
  if (std::find(stack.begin(), stack.end(), sharedController()) != stack.end()) return;
  navigation->setNavigationBarHidden(*barHiddenBelow_, animated);
  barHiddenBelow_.reset();
}

void VQSuWebVC::_initUI() {
  navigationItem()->setLeftBarButtonItem(std::make_shared<platform::BarButtonItem>(backBtn()));
  if (auto web = webView()) {
    auto self = sharedAs<VQSuWebVC>();
    // The delegates are in place before load() below, so the first address goes through the policy
    // and progress calls too.
    web->setNavigationDelegate(self);
    web->setUIDelegate(self);
    web->setBackgroundColor(platform::Color::white(1));
    web->scrollView()->setBackgroundColor(platform::Color::white(1));
  }
  setTitle(name_);
  if (auto web = webView()) {
    platform::HttpRequest request;
    request.url = url_;
    web->load(request);
  }
  if (isShowMore_) navigationItem()->setRightBarButtonItem(std::make_shared<platform::BarButtonItem>(moreBtn()));
}

std::string VQSuWebVC::catchURLSchemeFromURL(const std::string& absoluteString) {
  std::optional<std::string> decoded = platform::removingPercentEncoding(absoluteString);
  if (!decoded) return {};
  return decoded->substr(0, decoded->find("://"));
}

bool VQSuWebVC::handleNavigation(const std::string& address, const std::shared_ptr<platform::View>& toastView) {
  // An address that does not decode gives an empty scheme, matches nothing below and is left to
  // the web view.
  const std::string scheme = catchURLSchemeFromURL(address);
  for (const char* chatApp : kChatAppSchemes) {
    if (contains(scheme, chatApp)) {
      platform::Application::shared().openURL(address);
      return true;
    }
  }
  if (!contains(scheme, kCopyScheme)) return false;
  copyFromURL(address, toastView);
  return true;
}

void VQSuWebVC::webViewDecidePolicyForNavigationAction(platform::WebView&, const platform::NavigationAction& action,
                                                       platform::DecisionHandler decisionHandler) {
  const bool handled = handleNavigation(action.request.url, view());
  // The handler is answered once on either path; cancel keeps the web view from loading an address
  // already dealt with.
  decisionHandler(handled ? platform::NavigationActionPolicy::cancel : platform::NavigationActionPolicy::allow);
}

void VQSuWebVC::goBack() {
  auto web = webView();
  if (web && web->canGoBack()) return web->goBack();
  auto navigation = navigationController();
  // Popping needs a screen underneath, hence the stack of more than one; alone on its stack, or
  // with isShowSuperVc off, the screen is dismissed instead.
  if (isShowSuperVc_ && navigation && navigation->viewControllers().size() > 1) {
    navigation->popViewController(true);
  } else {
    dismiss(true);
  }
}

void VQSuWebVC::goToSafari() {
  // Opens the address the screen was given, not the page the user has since browsed to.
  if (isURL(url_)) platform::Application::shared().openURL(url_);
}

void VQSuWebVC::webViewDidStartProvisionalNavigation(platform::WebView& webView) {
  if (!progressLayer_) {
    progressLayer_ = VQWebProgressLayer::layerWithFrame({0, 0, webView.bounds().size.width, kProgressHeight});
    webView.layer()->addSublayer(progressLayer_);
  }
  progressLayer_->startLoad();
}

void VQSuWebVC::webViewDidFinishNavigation(platform::WebView&) { endProgress(); }

void VQSuWebVC::webViewDidFailNavigation(platform::WebView&, const platform::WebError&) { endProgress(); }

void VQSuWebVC::endProgress() {
  if (!progressLayer_) return;
  // The field is emptied first, so a load that starts during the closing delay gets a new bar; the
  // old one is kept alive by its own removal task.
  std::exchange(progressLayer_, nullptr)->finishedLoad();
}

}  // namespace keltar
