/*
 * Keeps the interface state shared by the whole application. Windows and the first responder are
 * held by weak pointers, so being listed here does not keep them alive, and lookups leave out
 * those already gone. Layout passes requested with scheduleLayout() and the completions of
 * openURL() are posted to the main loop, so they do not run inside the caller.
 */
#include "platform/ui/Application.h"

#include <algorithm>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/ProcessSingleton.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

namespace platform {

Application& Application::shared() { return processSingleton<Application>(); }

std::vector<std::shared_ptr<Window>> Application::windows() const {
  std::vector<std::pair<std::shared_ptr<Window>, unsigned long>> alive;
  for (const auto& e : windows_) {
    if (auto w = e.window.lock()) alive.emplace_back(w, e.order);
  }
  // Shown in the order A (level 0), B (level 1), C (level 0), the windows come out as A, C, B.
  std::stable_sort(alive.begin(), alive.end(), [](const auto& x, const auto& y) {
    return x.first->windowLevel() != y.first->windowLevel() ? x.first->windowLevel() < y.first->windowLevel()
                                                            : x.second < y.second;
  });
  std::vector<std::shared_ptr<Window>> out;
  for (auto& [w, order] : alive) out.push_back(w);
  return out;
}

// A window shown again keeps its first order number, so showing it twice does not bring it forward
// within its level.
void Application::windowShown(const std::shared_ptr<Window>& window) {
  std::erase_if(windows_, [](const Entry& e) { return e.window.expired(); });
  for (const auto& e : windows_) {
    if (e.window.lock() == window) return;
  }
  windows_.push_back({window, nextOrder_++});
}

void Application::makeKey(const std::shared_ptr<Window>& window) {
  auto old = keyWindow_.lock();
  if (old == window) return;
  // Stored before the callbacks, so both windows already see the new key window. A null window
  // leaves none.
  keyWindow_ = window;
  if (old) old->resignKeyWindow();
  if (window) window->becomeKeyWindow();
}

void Application::setFirstResponder(const std::shared_ptr<Responder>& responder) {
  firstResponder_ = responder;
  Keyboard::shared().firstResponderChanged(responder);
}

void Application::resignFirstResponderForcibly() {
  auto responder = firstResponder();
  if (!responder) return;
  // The local shared pointer keeps the field alive while it ends its editing.
  if (auto* field = dynamic_cast<TextInput*>(responder.get())) {
    field->endEditingForcibly();
  } else {
    firstResponder_.reset();
  }
}

bool Application::canOpenURL(const std::string& url) const {
  auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return scheme == "http" || scheme == "https" || schemes_.count(scheme) > 0;
}

void Application::openURL(const std::string& url, std::function<void(bool)> completion) {
  // The opener is asked only about URLs that pass canOpenURL(); without one, passing is enough to
  // count as opened.
  bool opened = canOpenURL(url) && (!opener_ || opener_(url));
  if (opened) opened_.push_back(url);
  if (completion) RunLoop::main().post([completion = std::move(completion), opened] { completion(opened); });
}

void Application::scheduleLayout() {
  // Many requests before the next pass share one posted call.
  if (layoutScheduled_) return;
  layoutScheduled_ = true;
  RunLoop::main().post([] { Application::shared().layoutNow(); });
}

void Application::layoutNow() {
  // Cleared before the work, so a request made during the layout posts another pass instead of
  // being lost.
  layoutScheduled_ = false;
  for (const auto& w : windows()) w->layoutIfNeeded();
}

}  // namespace platform
