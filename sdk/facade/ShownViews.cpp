/*
 * Finds views by what they show and tells whether the player can see and touch them. findTarget
 * goes through the windows from front to back and through each view tree from its top-most view
 * down, taking the first match, while isShown climbs the superviews instead. isReachable puts a
 * touch point through the windows' own hit tests, so whatever covers the view is taken into
 * account.
 */
#include "sdk/facade/ShownViews.h"

#include <algorithm>
#include <functional>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace keltar::automation {

using platform::View;

namespace {

constexpr double kInvisibleAlpha = 0.01;

std::vector<std::shared_ptr<platform::Window>> windowsFrontToBack() {
  auto windows = platform::Application::shared().windows();
  std::reverse(windows.begin(), windows.end());
  return windows;
}

// A view that fails this takes its whole subtree out of the search in frontMost. An alpha of
// exactly 0.01 still counts as visible.
bool visibleItself(const View& view) { return !view.isHidden() && view.alpha() >= kInvisibleAlpha; }

bool matches(const View& view, const std::string& target) {
  // A lone "#" is compared as shown text, not as an empty identifier.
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
  for (auto sub = subviews.rbegin(); sub != subviews.rend(); ++sub) {
    if (auto found = frontMost(*sub, test)) return found;
  }
  return test(*view) ? view : nullptr;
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
  // Layout must be settled before the view's middle is measured.
  platform::Application::shared().layoutNow();
  const platform::Rect bounds = view.bounds();
  const platform::Point inWindow = view.convertPoint(bounds.center(), nullptr);
  const platform::Rect frame = window->frame();
  // Windows need not start at the screen's corner. A middle at (50, 100) in a window placed at (0,
  // 20) is (50, 120) on screen, and a front window placed at (10, 20) is then asked about (40,
  // 100).
  const platform::Point onScreen{inWindow.x + frame.origin.x, inWindow.y + frame.origin.y};
  for (const auto& front : windowsFrontToBack()) {
    if (front->isHidden()) continue;
    const platform::Rect f = front->frame();
    auto hit = front->hitTest({onScreen.x - f.origin.x, onScreen.y - f.origin.y});
    // A window without a hit lets the touch through to the next one; the first that takes it
    // decides the answer.
    if (!hit) continue;
    if (front != window) return false;
    if (hit.get() == &view || hit->isDescendantOf(&view)) return true;
    return !view.isUserInteractionEnabled() && view.isDescendantOf(hit.get());
  }
  return false;
}

std::string shownText(const View& view) {
  if (auto* field = dynamic_cast<const platform::TextField*>(&view)) return field->text();
  if (auto* text = dynamic_cast<const platform::TextView*>(&view)) return text->text();
  if (auto* label = dynamic_cast<const platform::Label*>(&view)) return label->text();
  if (auto* button = dynamic_cast<const platform::Button*>(&view)) return button->currentTitle().value_or("");
  return {};
}

}  // namespace keltar::automation
