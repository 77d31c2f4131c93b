/*
 * Forwards page operations to an engine and relays the engine's reports to delegates and
 * observers. The constructor picks the engine: the installed factory's, or the headless one when
 * there is no factory or it returns null. Reports come back through Client, which keeps a shared
 * view alive during the call and asks for the delegate anew each time. Layout and window changes
 * reach the engine after View has handled them.
 */
#include "platform/web/WebView.h"

#include <algorithm>
#include <utility>

#include "platform/ui/LayoutRegistry.h"
#include "platform/web/HeadlessWebEngine.h"

namespace platform {

namespace {

// Built on first use, so a factory can be installed even during the static initialization of
// another source file. It stays empty until then.
WebEngineFactory& engineFactory() {
  static WebEngineFactory factory;
  return factory;
}

// A decision handler that passes on the first decision only.
DecisionHandler once(DecisionHandler handler) {
  // The state is shared because copies of a std::function would otherwise each hold their own
  // handler; whichever copy is called first uses it up for the rest.
  auto pending = std::make_shared<DecisionHandler>(std::move(handler));
  return [pending](NavigationActionPolicy policy) {
    // Emptied before the handler runs, so a second decision made from inside it finds nothing to
    // call. After allow, a later cancel has no effect.
    DecisionHandler run = std::exchange(*pending, nullptr);
    if (run) run(policy);
  };
}

}  // namespace

// Passes the engine's reports to the delegates and observers, keeping the view alive meanwhile:
// a delegate may release the view it hears from.
class WebView::Client : public WebEngineClient {
 public:
  explicit Client(WebView& view) : view_(view) {}

  void decidePolicyForNavigationAction(const NavigationAction& action, DecisionHandler decisionHandler) override {
    // weak_from_this gives null, where shared_from_this would throw, if no shared_ptr owns the
    // view, as during its construction.
    auto keep = view_.weak_from_this().lock();
    DecisionHandler handler = once(std::move(decisionHandler));
    if (auto delegate = view_.navigationDelegate()) {
      delegate->webViewDecidePolicyForNavigationAction(view_, action, handler);
    } else {
      // Without a delegate the navigation is allowed at once, inside this call.
      handler(NavigationActionPolicy::allow);
    }
  }
  void didStartProvisionalNavigation() override {
    auto keep = view_.weak_from_this().lock();
    if (auto delegate = view_.navigationDelegate()) delegate->webViewDidStartProvisionalNavigation(view_);
  }
  void didFinishNavigation() override {
    auto keep = view_.weak_from_this().lock();
    if (auto delegate = view_.navigationDelegate()) delegate->webViewDidFinishNavigation(view_);
  }
  void didFailNavigation(const WebError& error) override {
    auto keep = view_.weak_from_this().lock();
    if (auto delegate = view_.navigationDelegate()) delegate->webViewDidFailNavigation(view_, error);
  }
  std::shared_ptr<WebView> createWebView(const NavigationAction& action) override {
    auto keep = view_.weak_from_this().lock();
    auto delegate = view_.uiDelegate();
    return delegate ? delegate->webViewCreateWebView(view_, action) : nullptr;
  }
  void propertyChanged(WebViewProperty property) override {
    auto keep = view_.weak_from_this().lock();
    view_.notify(property);
  }

 private:
  WebView& view_;
};

WebView::WebView(const Rect& frame)
    : View(frame), client_(std::make_unique<Client>(*this)) {
  // The client already exists here, since the engine is given a reference to it. The view is still
  // being constructed, so an engine's constructor cannot yet obtain a shared_ptr to it.
  const WebEngineFactory& factory = engineFactory();
  engine_ = factory ? factory(*this, *client_) : nullptr;
  if (!engine_) engine_ = std::make_unique<HeadlessWebEngine>(*this, *client_);
}

// Defaulted here rather than in the class, because destroying client_ needs the complete Client
// type.
WebView::~WebView() = default;

std::shared_ptr<ScrollView> WebView::scrollView() {
  if (!scrollView_) {
    scrollView_ = std::make_shared<ScrollView>(bounds());
    scrollView_->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
    // Index 0 puts the scroll view beneath subviews added before it was first asked for.
    insertSubview(scrollView_, 0);
  }
  return scrollView_;
}

// The constructor leaves an engine in place in each case, so the forwarding calls below make no
// null test.
void WebView::load(HttpRequest request) { engine_->load(request); }
void WebView::reload() { engine_->reload(); }
void WebView::stopLoading() { engine_->stopLoading(); }
bool WebView::canGoBack() const { return engine_->canGoBack(); }
bool WebView::canGoForward() const { return engine_->canGoForward(); }
void WebView::goBack() { engine_->goBack(); }
void WebView::goForward() { engine_->goForward(); }
WebBackForwardList WebView::backForwardList() const { return engine_->backForwardList(); }
std::string WebView::url() const { return engine_->url(); }
std::string WebView::title() const { return engine_->title(); }
double WebView::estimatedProgress() const { return engine_->estimatedProgress(); }
bool WebView::isLoading() const { return engine_->isLoading(); }
bool WebView::hasPendingNavigation() const { return engine_->hasPendingNavigation(); }
std::vector<WebLink> WebView::links() const { return engine_->links(); }
std::string WebView::pageText() const { return engine_->pageText(); }
bool WebView::followLink(const std::string& textOrHref) { return engine_->followLink(textOrHref); }
std::vector<WebForm> WebView::forms() const { return engine_->forms(); }
bool WebView::setFormField(const std::string& name, const std::string& value) {
  return engine_->setFormField(name, value);
}
bool WebView::submitForm(const std::string& buttonText) { return engine_->submitForm(buttonText); }

WebView::ObserverId WebView::addObserver(std::function<void(WebViewProperty)> observer) {
  observers_.emplace_back(nextObserver_, std::move(observer));
  // Returns the id just stored and then moves on, so the id of a removed observer is not handed
  // out again and a stale one removes nobody else.
  return nextObserver_++;
}

void WebView::removeObserver(ObserverId id) {
  std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

// Observers may remove themselves or others while they hear a change.
void WebView::notify(WebViewProperty property) {
  // The loop runs over a copy, as an observer may change observers_. Each id is looked up again
  // before its call: one removed by an earlier observer is skipped, and one added meanwhile waits
  // for the next change.
  auto listening = observers_;
  for (const auto& [id, observer] : listening) {
    bool stillThere = std::any_of(observers_.begin(), observers_.end(), [id](const auto& e) { return e.first == id; });
    if (stillThere) observer(property);
  }
}

// Affects views created afterwards; existing ones keep their engine. An empty factory brings back
// the headless engine.
void WebView::setEngineFactory(WebEngineFactory factory) { engineFactory() = std::move(factory); }

void WebView::registerLayoutClass() { LayoutRegistry::shared().registerView<WebView>("WebView"); }

void WebView::layoutSubviews() {
  View::layoutSubviews();
  // Called for its side effect: the scroll view then exists before the engine is told of the
  // layout.
  scrollView();
  engine_->viewDidLayout();
}

void WebView::didMoveToWindow() {
  View::didMoveToWindow();
  engine_->viewDidMoveToWindow();
}

}  // namespace platform
