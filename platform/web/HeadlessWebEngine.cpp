/*
 * Loads pages over HTTP without a browser, keeps them parsed in a history, and shows their text in
 * one label inside the web view's scroll view. A navigation runs through navigate, askPolicy,
 * decided, start, fetch, received and commit, and ends in finish or fail. Back, forward and blank
 * pages skip the fetch. At most one navigation exists at a time, and each has a serial number.
 * Client calls can start or stop a navigation, so steps check isCurrent(serial) again after them
 * before touching navigation_. Deferred work and replies run only if the web view is still alive.
 */
#include "platform/web/HeadlessWebEngine.h"

#include <algorithm>
#include <limits>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/web/WebView.h"

namespace platform {

namespace {

// A fetched page reports 0.1 at the start, 0.5 when the reply arrives and 1 at the end; a page
// that needs no fetch goes from 0.1 to 1.
constexpr double kStartProgress = 0.1;
constexpr double kReplyProgress = 0.5;
constexpr double kTextMargin = 12;
constexpr double kTextSize = 15;

WebErrorCode webErrorCode(HttpErrorCode code) {
  // There is no default label, so a compiler that checks enum switches can point out a code added
  // later.
  switch (code) {
    case HttpErrorCode::cannotConnect: return WebErrorCode::cannotConnect;
    case HttpErrorCode::timedOut: return WebErrorCode::timedOut;
    case HttpErrorCode::badURL: return WebErrorCode::badURL;
    case HttpErrorCode::tooLarge: return WebErrorCode::tooLarge;
    case HttpErrorCode::cancelled: return WebErrorCode::cancelled;
    case HttpErrorCode::badServerResponse: return WebErrorCode::badServerResponse;
    case HttpErrorCode::other: break;
  }
  return WebErrorCode::other;
}

HtmlDocument documentOf(const HttpResponse& response) {
  // A reply without a type is treated as HTML.
  std::string type = response.mimeType().value_or("text/html");
  if (type == "text/html" || type == "application/xhtml+xml") return HtmlDocument::parse(response.body);
  HtmlDocument document;
  // The pre tag keeps the line breaks and spaces of the text. Only the text is taken over, so such
  // a page has no title, links or forms.
  if (type.starts_with("text/")) document.text = HtmlDocument::parse("<pre>" + response.body).text;
  // Other types, such as images, give an empty document; the navigation still succeeds and gets
  // its history entry.
  return document;
}

HttpRequest getRequest(const std::string& url) {
  HttpRequest request;
  request.url = url;
  return request;
}

}  // namespace

HeadlessWebEngine::HeadlessWebEngine(WebView& view, WebEngineClient& client) : view_(view), client_(client) {}

HeadlessWebEngine::~HeadlessWebEngine() {
  // Cancels the running request without telling the client anything.
  if (navigation_ && navigation_->request) HttpSession::shared().cancel(*navigation_->request);
}

void HeadlessWebEngine::load(const HttpRequest& request) {
  NavigationAction action;
  action.request = request;
  navigate(std::move(action), std::nullopt);
}

void HeadlessWebEngine::reload() {
  if (!current_) return;
  NavigationAction action;
  // Repeats the whole stored request, so reloading the result of a posted form posts it again. No
  // history index is passed, which is what makes it fetch instead of showing the kept page.
  action.request = history_[*current_].request;
  action.navigationType = NavigationType::reload;
  navigate(std::move(action), std::nullopt);
}

// A navigation still waiting for the policy answer vanishes silently; one that has started is
// reported as cancelled.
void HeadlessWebEngine::stopLoading() { interrupt(); }

bool HeadlessWebEngine::canGoBack() const { return current_ && *current_ > 0; }

// Adds to the index rather than subtracting from the size, which is unsigned. At index 2 of 3
// pages, 3 < 3 is false.
bool HeadlessWebEngine::canGoForward() const { return current_ && *current_ + 1 < history_.size(); }

void HeadlessWebEngine::goBack() {
  if (!canGoBack()) return;
  NavigationAction action;
  action.request = history_[*current_ - 1].request;
  action.navigationType = NavigationType::backForward;
  // current_ is not moved here but in commit, so a refused or interrupted step leaves the position
  // as it was.
  navigate(std::move(action), *current_ - 1);
}

void HeadlessWebEngine::goForward() {
  if (!canGoForward()) return;
  NavigationAction action;
  action.request = history_[*current_ + 1].request;
  action.navigationType = NavigationType::backForward;
  navigate(std::move(action), *current_ + 1);
}

WebBackForwardList HeadlessWebEngine::backForwardList() const {
  WebBackForwardList list;
  for (const Page& page : history_) list.items.push_back({page.request.url, page.document.title});
  list.current = current_;
  return list;
}

// Describes the last committed page; while another page is loading this is still the old one.
std::string HeadlessWebEngine::url() const { return current_ ? history_[*current_].request.url : std::string(); }

std::string HeadlessWebEngine::title() const { return current_ ? history_[*current_].document.title : std::string(); }

std::string HeadlessWebEngine::pageText() const { return current_ ? history_[*current_].document.text : std::string(); }

std::optional<URL> HeadlessWebEngine::baseURL() const {
  if (!current_) return std::nullopt;
  const Page& page = history_[*current_];
  std::optional<URL> base = URL::parse(page.request.url);
  if (base && page.document.baseHref) {
    // The declared base may itself be relative, so it is resolved against the page's address; if
    // that fails, the page's address stays the base.
    if (auto declared = base->resolve(*page.document.baseHref)) base = declared;
  }
  return base;
}

std::optional<std::string> HeadlessWebEngine::resolved(const std::string& href) const {
  std::optional<URL> base = baseURL();
  // Without a base, the href has to be a complete address by itself.
  std::optional<URL> target = base ? base->resolve(href) : URL::parse(href);
  if (!target) return std::nullopt;
  return target->absoluteString();
}

std::vector<WebLink> HeadlessWebEngine::links() const {
  if (!current_) return {};
  std::vector<WebLink> links = history_[*current_].document.links;
  // A link that can't be resolved keeps its href as the page wrote it.
  for (WebLink& link : links) link.href = resolved(link.href).value_or(link.href);
  return links;
}

bool HeadlessWebEngine::followLink(const std::string& textOrHref) {
  if (!current_) return false;
  const std::vector<WebLink>& links = history_[*current_].document.links;
  const WebLink* found = nullptr;
  // Texts are searched through all links before any address, so a link whose text matches wins
  // over an earlier one whose href matches. Within each pass the first match is taken.
  for (const WebLink& link : links) {
    if (link.text == textOrHref) {
      found = &link;
      break;
    }
  }
  for (std::size_t i = 0; !found && i < links.size(); ++i) {
    if (links[i].href == textOrHref || resolved(links[i].href) == textOrHref) found = &links[i];
  }
  if (!found) return false;
  NavigationAction action;
  action.request = getRequest(resolved(found->href).value_or(found->href));
  action.navigationType = NavigationType::linkActivated;
  action.targetsNewWindow = found->target == "_blank";
  navigate(std::move(action), std::nullopt);
  // True means that a link was found and a navigation queued; the policy or the load may still
  // stop it.
  return true;
}

std::vector<WebForm> HeadlessWebEngine::forms() const {
  return current_ ? history_[*current_].document.forms : std::vector<WebForm>();
}

bool HeadlessWebEngine::setFormField(const std::string& name, const std::string& value) {
  if (!current_) return false;
  for (WebForm& form : history_[*current_].document.forms) {
    for (WebFormField& field : form.fields) {
      // Fields that can't be edited are passed over, so a later editable field of the same name
      // can still match.
      if (field.name != name || !field.editable) continue;
      // The value is written into the history entry's document, so it is still there after going
      // away and back, but a reload replaces it.
      field.value = value;
      return true;
    }
  }
  return false;
}

bool HeadlessWebEngine::submitForm(const std::string& buttonText) {
  if (!current_) return false;
  for (const WebForm& form : history_[*current_].document.forms) {
    for (const WebFormButton& button : form.buttons) {
      if (button.text != buttonText) continue;
      NavigationAction action;
      action.request = submission(form, button);
      action.navigationType = NavigationType::formSubmitted;
      navigate(std::move(action), std::nullopt);
      return true;
    }
  }
  return false;
}

HttpRequest HeadlessWebEngine::submission(const WebForm& form, const WebFormButton& button) const {
  std::vector<std::pair<std::string, std::string>> params;
  // Sends each field in page order, including the ones setFormField won't change. The pressed
  // button follows, and only if it has a name.
  for (const WebFormField& field : form.fields) params.emplace_back(field.name, field.value);
  if (!button.name.empty()) params.emplace_back(button.name, button.value);
  HttpRequest request;
  // An empty action means the page's own address, not the declared base; an action that can't be
  // resolved falls back to the same address.
  request.url = form.action.empty() ? url() : resolved(form.action).value_or(url());
  if (form.method == "post") {
    request.method = "POST";
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    request.body = formEncode(params);
    return request;
  }
  std::optional<URL> target = URL::parse(request.url);
  if (!target) return request;
  // Anything but "post" goes into the address. The form's data replaces an existing query: action
  // "/find?lang=en#top" with q set to tea becomes "/find?q=tea".
  target->query = formEncode(params);
  target->fragment.reset();
  request.url = target->absoluteString();
  return request;
}

// --- One navigation: policy, start, fetch (or the kept page), commit, finish or fail ----------

void HeadlessWebEngine::navigate(NavigationAction action, std::optional<std::size_t> historyIndex) {
  // Ends the previous navigation first, so its cancellation is posted before this one's policy
  // question.
  interrupt();
  Navigation navigation;
  navigation.serial = ++serial_;
  navigation.parsed = URL::parse(action.request.url);
  // Stores the normalized address, which the about:blank test, the history and the url
  // notifications then use.
  if (navigation.parsed) action.request.url = navigation.parsed->absoluteString();
  navigation.action = std::move(action);
  navigation.historyIndex = historyIndex;
  navigation_ = std::move(navigation);
  // Deferred so that load and its relatives return before the client is called. The client can
  // therefore call them from inside its own callbacks.
  later([this, serial = serial_] { askPolicy(serial); });
}

// A navigation that has started ends as cancelled (reported on a later turn).
void HeadlessWebEngine::interrupt() {
  if (!navigation_) return;
  Navigation stopped = std::move(*navigation_);
  // navigation_ is emptied before the request is cancelled, so a reply that still arrives no
  // longer counts as current.
  navigation_.reset();
  if (stopped.request) HttpSession::shared().cancel(*stopped.request);
  if (!stopped.started) return;
  // The state changes at once but the notification waits for the posted task, so setLoading, which
  // would notify right away, isn't used.
  loading_ = false;
  later([this, url = stopped.action.request.url] {
    client_.propertyChanged(WebViewProperty::loading);
    client_.didFailNavigation(WebError{WebErrorCode::cancelled, url, "the navigation was stopped"});
  });
}

void HeadlessWebEngine::askPolicy(std::uint64_t serial) {
  if (!isCurrent(serial)) return;
  // An address that didn't parse skips the policy question; start reports it as a started
  // navigation that failed.
  if (!navigation_->parsed) return start(serial);
  std::weak_ptr<Responder> owner = view_.weak_from_this();
  NavigationAction action = navigation_->action;
  // The client may answer at once or much later. By then the view may be gone or another
  // navigation under way, which the lock and the serial in decided catch.
  client_.decidePolicyForNavigationAction(action, [this, owner, serial](NavigationActionPolicy policy) {
    if (auto keep = owner.lock()) decided(serial, policy);
  });
}

void HeadlessWebEngine::decided(std::uint64_t serial, NavigationActionPolicy policy) {
  if (!isCurrent(serial)) return;
  if (policy == NavigationActionPolicy::cancel) {
    // Nothing has started yet, so there is no loading state to undo and the client gets no
    // failure.
    navigation_.reset();
    return;
  }
  if (navigation_->action.targetsNewWindow) {
    // The action is moved out before navigation_ is reset and handed to another web view. If the
    // client makes none, the navigation is dropped; this view's page stays either way.
    NavigationAction action = std::move(navigation_->action);
    navigation_.reset();
    if (auto other = client_.createWebView(action)) other->load(action.request);
    return;
  }
  start(serial);
}

void HeadlessWebEngine::start(std::uint64_t serial) {
  // Needs a current navigation, which both callers have just checked. From here on, interrupt
  // reports a cancellation.
  navigation_->started = true;
  client_.didStartProvisionalNavigation();
  if (!isCurrent(serial)) return;
  setLoading(true);
  if (!isCurrent(serial)) return;
  setProgress(kStartProgress);
  if (!isCurrent(serial)) return;
  const Navigation& n = *navigation_;
  if (!n.parsed) return fail(WebErrorCode::badURL, "the address is not a URL");
  // Back and forward show the page kept in history, without a request; passing no page to commit
  // says so.
  if (n.historyIndex) return commit(serial, std::nullopt);
  if (n.action.request.url == "about:blank") return commit(serial, Page{n.action.request, {}});
  if (!n.parsed->isHttp()) {
    return fail(WebErrorCode::unsupportedURL, "the web view does not load " + n.parsed->scheme + " addresses");
  }
  fetch(serial);
}

void HeadlessWebEngine::fetch(std::uint64_t serial) {
  std::weak_ptr<Responder> owner = view_.weak_from_this();
  auto completion = [this, owner, serial](HttpResponse response) {
    if (auto keep = owner.lock()) received(serial, response);
  };
  // The request's handle is kept so that interrupt and the destructor can cancel it.
  navigation_->request = HttpSession::shared().send(navigation_->action.request, std::move(completion));
}

void HeadlessWebEngine::received(std::uint64_t serial, const HttpResponse& response) {
  if (!isCurrent(serial)) return;
  // The request is over; clearing the handle keeps a later interrupt from cancelling it.
  navigation_->request.reset();
  if (response.error) return fail(webErrorCode(response.error->code), response.error->description);
  setProgress(kReplyProgress);
  if (!isCurrent(serial)) return;
  commit(serial, Page{navigation_->action.request, documentOf(response)});
}

// Shows the page (a new one, or the history entry the navigation goes to) and finishes.
void HeadlessWebEngine::commit(std::uint64_t serial, std::optional<Page> page) {
  // The old values are taken before the history changes, so that only properties that really
  // differ are announced.
  std::string oldTitle = title();
  std::string oldURL = url();
  bool couldGoBack = canGoBack();
  bool couldGoForward = canGoForward();
  if (!page) {
    current_ = navigation_->historyIndex;
  } else if (navigation_->action.navigationType == NavigationType::reload && current_) {
    // A reload replaces its entry in place and keeps the pages ahead of it.
    history_[*current_] = std::move(*page);
  } else {
    // A new page drops the entries ahead. With pages A, B, C and B current, loading D cuts the
    // list to A, B and then gives A, B, D with index 2.
    if (current_) history_.resize(*current_ + 1);
    history_.push_back(std::move(*page));
    current_ = history_.size() - 1;
  }
  showPage();
  if (title() != oldTitle) client_.propertyChanged(WebViewProperty::title);
  if (url() != oldURL) client_.propertyChanged(WebViewProperty::url);
  if (canGoBack() != couldGoBack) client_.propertyChanged(WebViewProperty::canGoBack);
  if (canGoForward() != couldGoForward) client_.propertyChanged(WebViewProperty::canGoForward);
  // A client that started another load in one of these notifications has already replaced this
  // navigation, so it must not be finished too.
  if (isCurrent(serial)) finish();
}

void HeadlessWebEngine::finish() {
  // Cleared before the client hears anything, so a load started from these callbacks doesn't
  // report the finished page as cancelled. That load begins on a later turn, after loading has
  // gone to false.
  navigation_.reset();
  setProgress(1);
  setLoading(false);
  client_.didFinishNavigation();
}

void HeadlessWebEngine::fail(WebErrorCode code, std::string description) {
  // The address is copied first because the reset destroys the navigation that holds it.
  std::string url = navigation_->action.request.url;
  navigation_.reset();
  setProgress(1);
  setLoading(false);
  client_.didFailNavigation(WebError{code, std::move(url), std::move(description)});
}

void HeadlessWebEngine::setProgress(double progress) {
  if (progress == progress_) return;
  progress_ = progress;
  client_.propertyChanged(WebViewProperty::estimatedProgress);
}

void HeadlessWebEngine::setLoading(bool loading) {
  // Only changes are announced, so the client doesn't see the same value twice in a row from here.
  if (loading == loading_) return;
  loading_ = loading;
  client_.propertyChanged(WebViewProperty::loading);
}

void HeadlessWebEngine::viewDidLayout() {
  // A new width wraps the text differently, so the page is laid out again. Before the first page
  // there is no label and nothing to do.
  if (text_) showPage();
}

// The links' texts in the system's link colour.
std::vector<TextRun> HeadlessWebEngine::linkRuns() const {
  std::vector<TextRun> runs;
  if (!current_) return runs;
  std::string_view text = history_[*current_].document.text;
  for (const WebLink& link : history_[*current_].document.links) {
    // Links without text, or with a range beyond the page's text, get no colour; substr would
    // throw for a start past the end.
    if (link.textEnd <= link.textStart || link.textEnd > text.size()) continue;
    TextRun run;
    // Link ranges count bytes of UTF-8, runs count UTF-16 units. In "é go" the link "go" covers
    // bytes 3 to 5, because é takes two, and becomes location 2, length 2.
    run.location = utf16Length(text.substr(0, link.textStart));
    run.length = utf16Length(text.substr(link.textStart, link.textEnd - link.textStart));
    run.color = Color::systemBlue();
    runs.push_back(run);
  }
  return runs;
}

void HeadlessWebEngine::showPage() {
  std::shared_ptr<ScrollView> scroll = view_.scrollView();
  // The label is made once and reused for later pages, so the scroll view doesn't collect a label
  // per navigation.
  if (!text_) {
    text_ = std::make_shared<Label>();
    text_->setNumberOfLines(0);
    text_->setFont(Font::system(kTextSize));
    text_->setTextColor(Color::white(0.2));
    scroll->addSubview(text_);
  }
  text_->setAttributedText(pageText(), linkRuns());
  // A scroll view 320 wide leaves 296 for the text. Before layout the width may be 0, and the
  // lower bound keeps it from becoming -24.
  double width = std::max(0.0, scroll->bounds().size.width - 2 * kTextMargin);
  double height = text_->sizeThatFits({width, std::numeric_limits<double>::infinity()}).height;
  text_->setFrame({kTextMargin, kTextMargin, width, height});
  // The content is as wide as the scroll view, so pages scroll only vertically; text 100 high
  // gives a content height of 124.
  scroll->setContentSize({scroll->bounds().size.width, height + 2 * kTextMargin});
}

void HeadlessWebEngine::later(std::function<void()> task) {
  // Tasks capture the engine's plain this pointer. Locking the view first relies on the engine
  // living as long as the view, and keeps the view alive while the task runs.
  std::weak_ptr<Responder> owner = view_.weak_from_this();
  RunLoop::main().post([owner, task = std::move(task)] {
    if (auto keep = owner.lock()) task();
  });
}

}  // namespace platform
