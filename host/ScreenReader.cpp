/*
 * Reads the live view and controller trees on demand and keeps no copy of them. The page functions
 * find the front-most web page and look up or use its links, forms and fields. ScreenWatcher is
 * the part with memory: it walks the visible windows at each call and compares what it finds with
 * what it has already reported. Something that comes and goes between two calls can therefore be
 * missed, unless it is in the system toast or opened-URL lists.
 */
#include "host/ScreenReader.h"

#include <algorithm>
#include <functional>
#include <typeinfo>

#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemToast.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace demo {

using platform::View;

namespace {

// Depth first: the controller itself, its children, a navigation controller's stack, then what it
// presents. A null controller ends the walk, so callers need not check. A screen reachable by two
// of these paths is visited twice, so visitors must tolerate repeats.
void eachController(const std::shared_ptr<platform::ViewController>& controller,
                    const std::function<void(const std::shared_ptr<platform::ViewController>&)>& visit) {
  if (!controller) return;
  visit(controller);
  for (const auto& child : controller->childViewControllers()) eachController(child, visit);
  if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(controller)) {
    for (const auto& screen : nav->viewControllers()) eachController(screen, visit);
  }
  eachController(controller->presentedViewController(), visit);
}

// An alert "Exit" with message "Sure?" and two buttons reads "alert: Exit: Sure? [Yes, No]"; a
// missing title or message leaves its place empty.
std::string describeAlert(const platform::AlertController& alert) {
  std::string line = "alert: " + alert.alertTitle().value_or("") + ": " + alert.message().value_or("") + " [";
  for (std::size_t i = 0; i < alert.actions().size(); ++i) line += (i ? ", " : "") + alert.actions()[i].title;
  return line + "]";
}

// The box of a toast: a plain black rounded view holding the message's label.
std::shared_ptr<platform::Label> toastLabel(const View& view) {
  const auto& state = view.layer()->state();
  // The typeid test demands a plain View, so a black rounded button or other subclass is not taken
  // for a toast.
  if (typeid(view) != typeid(View) || view.backgroundColor() != platform::Color::black() || state.cornerRadius != 5 ||
      view.subviews().empty()) {
    return nullptr;
  }
  auto label = std::dynamic_pointer_cast<platform::Label>(view.subviews().front());
  return label && !label->text().empty() ? label : nullptr;
}

void eachView(const std::shared_ptr<View>& view, const std::function<void(const std::shared_ptr<View>&)>& visit) {
  // Hiding a view hides all below it, so the whole branch is skipped.
  if (view->isHidden()) return;
  visit(view);
  for (const auto& sub : view->subviews()) eachView(sub, visit);
}

// The front-most web view in or under `view` that a finger can reach; later subviews first. A
// page about to be replaced (a link followed, a form sent) is not read until the next one shows.
std::shared_ptr<platform::WebView> frontWebView(const std::shared_ptr<View>& view) {
  if (view->isHidden()) return nullptr;
  const auto& subviews = view->subviews();
  // Subviews are tried before the view itself, and from last to first, because later ones are
  // drawn on top.
  for (auto sub = subviews.rbegin(); sub != subviews.rend(); ++sub) {
    if (auto found = frontWebView(*sub)) return found;
  }
  auto page = std::dynamic_pointer_cast<platform::WebView>(view);
  return page && isReachable(*page) && !page->hasPendingNavigation() ? page : nullptr;
}

}  // namespace

std::shared_ptr<platform::WebView> frontPage() {
  auto windows = platform::Application::shared().windows();
  for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
    if (auto page = frontWebView(*window)) return page;
  }
  return nullptr;
}

bool pageShows(const platform::WebView& page, const std::string& text) {
  return page.pageText().find(text) != std::string::npos;
}

// The whole text must match here, unlike in pageShows(), which accepts a part of it.
bool pageOffersTap(const platform::WebView& page, const std::string& text) {
  for (const auto& link : page.links()) {
    if (link.text == text) return true;
  }
  for (const auto& form : page.forms()) {
    for (const auto& button : form.buttons) {
      if (button.text == text) return true;
    }
  }
  return false;
}

// A link wins over a button with the same text. Without such a link the text goes to submitForm(),
// whose result is returned.
bool tapOnPage(platform::WebView& page, const std::string& text) {
  for (const auto& link : page.links()) {
    if (link.text == text) return page.followLink(text);
  }
  return page.submitForm(text);
}

std::optional<platform::WebFormField> pageField(const platform::WebView& page, const std::string& name) {
  for (const auto& form : page.forms()) {
    for (const auto& field : form.fields) {
      // A read-only field of the same name does not end the search; a later editable one can still
      // be found.
      if (field.name == name && field.editable) return field;
    }
  }
  return std::nullopt;
}

// Has a side effect: an object not seen before is recorded. Weak pointers keep no view alive, and
// a new object at a freed one's address still counts as new. Dropping expired entries first keeps
// the list from growing for ever.
bool ScreenWatcher::firstSeen(const std::shared_ptr<void>& object) {
  std::erase_if(seen_, [](const std::weak_ptr<void>& w) { return w.expired(); });
  for (const auto& w : seen_) {
    if (w.lock() == object) return false;
  }
  seen_.push_back(object);
  return true;
}

std::vector<std::string> ScreenWatcher::newEvents() {
  std::vector<std::string> events;
  const auto shown = platform::SystemToast::shared().shown();
  // With 3 toasts reported and 5 now listed, entries 3 and 4 are new. If the list has shrunk,
  // min() starts at its end, so nothing is repeated or read out of range.
  for (std::size_t i = std::min(systemToasts_, shown.size()); i < shown.size(); ++i) events.push_back("toast: " + shown[i]);
  systemToasts_ = shown.size();
  const auto& opened = platform::Application::shared().openedURLs();
  for (std::size_t i = std::min(openedURLs_, opened.size()); i < opened.size(); ++i) events.push_back("opened: " + opened[i]);
  openedURLs_ = opened.size();
  for (const auto& window : platform::Application::shared().windows()) {
    if (window->isHidden()) continue;
    eachView(window, [&](const std::shared_ptr<View>& view) {
      // The box is remembered, not its text, so the same message in a new box is reported again.
      // Testing the label first keeps ordinary views out of the seen list.
      if (auto label = toastLabel(*view); label && firstSeen(view)) events.push_back("toast: " + label->text());
    });
    eachController(window->rootViewController(), [&](const std::shared_ptr<platform::ViewController>& controller) {
      auto alert = std::dynamic_pointer_cast<platform::AlertController>(controller);
      // firstSeen() must come last: an alert recorded before it is on screen would never be
      // reported.
      if (alert && alert->isViewLoaded() && isShown(*alert->view()) && firstSeen(alert)) {
        events.push_back(describeAlert(*alert));
      }
    });
  }
  return events;
}

}  // namespace demo
