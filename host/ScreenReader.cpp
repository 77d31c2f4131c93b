/*
 * Finds views in the live window tree, tests whether they show and would take a touch, and turns
 * toasts and alerts into event lines. Lookups and hit tests go through the application's windows
 * in reverse, treating the last as the front one. The free functions keep no state between calls;
 * the watcher remembers what it has reported, so a poll yields only what is new. A found view may
 * still be covered, so reachability is a separate test.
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

// An alpha of 0.01 still counts as visible, 0.009 does not.
constexpr double kInvisibleAlpha = 0.01;

std::vector<std::shared_ptr<platform::Window>> windowsFrontToBack() {
  auto windows = platform::Application::shared().windows();
  std::reverse(windows.begin(), windows.end());
  return windows;
}

bool visibleItself(const View& view) { return !view.isHidden() && view.alpha() >= kInvisibleAlpha; }

bool matches(const View& view, const std::string& target) {
  // "#ok" is compared as the identifier "ok"; a lone "#" falls through to the text tests.
  if (target.size() > 1 && target[0] == '#') return view.accessibilityIdentifier() == target.substr(1);
  if (auto* button = dynamic_cast<const platform::Button*>(&view)) return button->currentTitle() == target;
  if (auto* field = dynamic_cast<const platform::TextField*>(&view)) return field->placeholder() == target;
  auto* label = dynamic_cast<const platform::Label*>(&view);
  // A button's title label is found as the button.
  return label && label->text() == target && !dynamic_cast<const platform::Button*>(view.superview().get());
}

// Front-most first: later subviews cover earlier ones, and subviews cover their superview.
std::shared_ptr<View> frontMost(const std::shared_ptr<View>& view, const std::function<bool(const View&)>& test) {
  if (!visibleItself(*view)) return nullptr;
  const auto& subviews = view->subviews();
  // With subviews A and B both matching, B is returned; the view itself is tested only after both
  // fail.
  for (auto sub = subviews.rbegin(); sub != subviews.rend(); ++sub) {
    if (auto found = frontMost(*sub, test)) return found;
  }
  return test(*view) ? view : nullptr;
}

void eachController(const std::shared_ptr<platform::ViewController>& controller,
                    const std::function<void(const std::shared_ptr<platform::ViewController>&)>& visit) {
  if (!controller) return;
  visit(controller);
  for (const auto& child : controller->childViewControllers()) eachController(child, visit);
  // A screen that is also listed as a child is visited twice, so visitors must cope with repeats,
  // as newEvents does through firstSeen.
  if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(controller)) {
    for (const auto& screen : nav->viewControllers()) eachController(screen, visit);
  }
  eachController(controller->presentedViewController(), visit);
}

// Title "Quit", no message and buttons Yes and No give "alert: Quit:  [Yes, No]".
std::string describeAlert(const platform::AlertController& alert) {
  std::string line = "alert: " + alert.alertTitle().value_or("") + ": " + alert.message().value_or("") + " [";
  for (std::size_t i = 0; i < alert.actions().size(); ++i) line += (i ? ", " : "") + alert.actions()[i].title;
  return line + "]";
}

// The box of a toast: a plain black rounded view holding the message's label.
std::shared_ptr<platform::Label> toastLabel(const View& view) {
  const auto& state = view.layer()->state();
  // typeid demands exactly View, where a dynamic_cast would also let black, rounded subclasses
  // through.
  if (typeid(view) != typeid(View) || view.backgroundColor() != platform::Color::black() || state.cornerRadius != 5 ||
      view.subviews().empty()) {
    return nullptr;
  }
  auto label = std::dynamic_pointer_cast<platform::Label>(view.subviews().front());
  return label && !label->text().empty() ? label : nullptr;
}

// Skips hidden views but ignores alpha, so a toast is visited even while fully transparent.
void eachView(const std::shared_ptr<View>& view, const std::function<void(const std::shared_ptr<View>&)>& visit) {
  if (view->isHidden()) return;
  visit(view);
  for (const auto& sub : view->subviews()) eachView(sub, visit);
}

}  // namespace

std::shared_ptr<View> findTarget(const std::string& target) {
  platform::Application::shared().layoutNow();
  for (const auto& window : windowsFrontToBack()) {
    if (auto found = frontMost(window, [&](const View& v) { return matches(v, target); })) return found;
  }
  return nullptr;
}

bool isShown(const View& view) {
  if (!view.window()) return false;
  for (const View* v = &view; v; v = v->superview().get()) {
    if (!visibleItself(*v)) return false;
  }
  return true;
}

bool isReachable(const View& view) {
  auto window = view.window();
  if (!window || !isShown(view)) return false;
  platform::Application::shared().layoutNow();
  const platform::Rect bounds = view.bounds();
  const platform::Point inWindow = view.convertPoint(bounds.center(), nullptr);
  const platform::Rect frame = window->frame();
  // Windows may have different origins, so the point goes through screen coordinates: (50, 20) in
  // a window at (0, 100) is (50, 120) on screen, and (40, 20) in one at (10, 100).
  const platform::Point onScreen{inWindow.x + frame.origin.x, inWindow.y + frame.origin.y};
  for (const auto& front : windowsFrontToBack()) {
    if (front->isHidden()) continue;
    const platform::Rect f = front->frame();
    auto hit = front->hitTest({onScreen.x - f.origin.x, onScreen.y - f.origin.y});
    // No hit means this window lets the touch through to the next one behind.
    if (!hit) continue;
    if (front != window) return false;
    if (hit.get() == &view || hit->isDescendantOf(&view)) return true;
    // Here the hit is neither the view nor inside it. That is accepted only if the view takes no
    // touches and the hit is one of its superviews; a sibling lying on top fails.
    return !view.isUserInteractionEnabled() && view.isDescendantOf(hit.get());
  }
  return false;
}

std::string shownText(const View& view) {
  // The typed text, not the placeholder that matches() compares, so an untouched field gives an
  // empty string.
  if (auto* field = dynamic_cast<const platform::TextField*>(&view)) return field->text();
  if (auto* text = dynamic_cast<const platform::TextView*>(&view)) return text->text();
  if (auto* label = dynamic_cast<const platform::Label*>(&view)) return label->text();
  if (auto* button = dynamic_cast<const platform::Button*>(&view)) return button->currentTitle().value_or("");
  return {};
}

bool ScreenWatcher::firstSeen(const std::shared_ptr<void>& object) {
  // Weak references let reported objects die; dropping the expired ones keeps the list from
  // growing with each toast.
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
  // With 2 counted before and 4 now, entries 2 and 3 are reported. If the list shrank from 3 to 1,
  // min starts the loop at 1 and nothing is repeated.
  for (std::size_t i = std::min(systemToasts_, shown.size()); i < shown.size(); ++i) events.push_back("toast: " + shown[i]);
  systemToasts_ = shown.size();
  for (const auto& window : platform::Application::shared().windows()) {
    if (window->isHidden()) continue;
    eachView(window, [&](const std::shared_ptr<View>& view) {
      if (auto label = toastLabel(*view); label && firstSeen(view)) events.push_back("toast: " + label->text());
    });
    eachController(window->rootViewController(), [&](const std::shared_ptr<platform::ViewController>& controller) {
      auto alert = std::dynamic_pointer_cast<platform::AlertController>(controller);
      // firstSeen comes last because asking also records: an alert not yet shown stays unrecorded
      // for a later poll.
      if (alert && alert->isViewLoaded() && isShown(*alert->view()) && firstSeen(alert)) {
        events.push_back(describeAlert(*alert));
      }
    });
  }
  return events;
}

}  // namespace demo
