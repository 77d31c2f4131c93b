#include "platform/overlay/Overlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/render/Compositor.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

TextInput* editingInput() {
  auto* input = dynamic_cast<TextInput*>(Application::shared().firstResponder().get());
  return input && input->isEditing() ? input : nullptr;
}

std::vector<const Layer*> shownRoots() {
  std::vector<const Layer*> roots;
  for (const auto& window : Application::shared().windows()) {
    if (!window->isHidden()) roots.push_back(window->layer().get());
  }
  return roots;
}

// The game's screen: transparent, and a touch that reaches no subview goes to the game.
class GameWindow final : public Window {
 public:
  using Window::Window;
  std::shared_ptr<View> hitTest(Point p) override {
    auto hit = Window::hitTest(p);
    return hit.get() == this ? nullptr : hit;
  }
};

// An animation's completion may hold its view; one that will never run must not keep it.
void dropAnimations(Layer& layer) {
  layer.removeAllAnimations();
  for (const auto& sub : layer.sublayers()) dropAnimations(*sub);
}

}  // namespace

Overlay::Overlay() = default;
Overlay::~Overlay() = default;

Rect screenFrame(const View& view) {
  Rect r = view.convertRect(view.bounds(), nullptr);
  if (auto window = view.window()) {
    r.origin.x += window->frame().origin.x;
    r.origin.y += window->frame().origin.y;
  }
  return r;
}

void Overlay::setSurface(int pixelWidth, int pixelHeight, double scale, const std::optional<PixelFrame>& safeArea) {
  scale_ = scale > 0 ? scale : 1;
  Screen& screen = Screen::main();
  screen.setScale(scale_);
  screen.setBounds({0, 0, pixelWidth / scale_, pixelHeight / scale_});
  EdgeInsets insets;
  if (safeArea) {
    insets.top = safeArea->y / scale_;
    insets.left = safeArea->x / scale_;
    insets.bottom = std::max(0, pixelHeight - safeArea->y - safeArea->height) / scale_;
    insets.right = std::max(0, pixelWidth - safeArea->x - safeArea->width) / scale_;
  }
  screen.setSafeAreaInsets(insets);
  if (!gameWindow_) {
    gameWindow_ = std::make_shared<GameWindow>(screen.bounds());
    gameWindow_->setBackgroundColor(Color::clear());
    gameWindow_->makeKeyAndVisible();
  }
  gameWindow_->setFrame(screen.bounds());
  compositor_.reset();
}

// A controller may keep its own window while it shows (the login window does): the windows let
// their controllers go, so nothing is left holding itself once the process state ends.
void Overlay::close() {
  for (const auto& window : Application::shared().windows()) {
    dropAnimations(*window->layer());
    window->setRootViewController(nullptr);
  }
  gameWindow_.reset();
  compositor_.reset();
}

// The compositor keeps each layer's pixels and the last frame's list of paints: a frame draws
// only inside what changed into the game's buffer, and one with nothing changed or moving costs
// no drawing at all.
bool Overlay::render(std::uint8_t* pixels, int width, int height, int stride, PixelFrame* damage) {
  if (!pixels || width <= 0 || height <= 0 || stride < width * 4) return false;
  Application::shared().layoutNow();
  const Target target{pixels, width, height, stride};
  if (!compositor_ || target != target_) {
    compositor_ = std::make_unique<Compositor>(pixels, width, height, stride, scale_);
    target_ = target;
    if (!compositor_->isValid()) {
      compositor_.reset();
      return false;
    }
  }
  const Damage& changed = compositor_->render(shownRoots(), clock().uptime());
  if (changed.isEmpty()) return false;
  const PixelRect r = changed.bounds();
  if (damage) *damage = {r.x, r.y, r.width, r.height};
  return true;
}

bool Overlay::isShowing() const {
  for (const auto& window : Application::shared().windows()) {
    if (window->isHidden()) continue;
    if (window != gameWindow_) return true;
    // A view fading out (a toast) has alpha 0 already, but shows until its animation ends.
    for (const auto& view : window->subviews()) {
      if (!view->isHidden() && (view->alpha() > 0 || !view->layer()->animationKeys().empty())) return true;
    }
  }
  return false;
}

bool Overlay::hitTest(Point pixel) const { return TouchRouter::reaches(toPoints(pixel)); }

bool Overlay::pointer(PointerPhase phase, Point pixel) {
  const Point p = toPoints(pixel);
  switch (phase) {
    case PointerPhase::down:
      touches_.press(p);
      return touches_.isTouching();
    case PointerPhase::move:
      if (!touches_.isTouching()) return false;
      touches_.move(p);
      return true;
    case PointerPhase::up:
      if (!touches_.isTouching()) return false;
      touches_.release(p);
      return true;
    case PointerPhase::cancel:
      if (!touches_.isTouching()) return false;
      touches_.cancel();
      return true;
  }
  return false;
}

bool Overlay::text(const std::string& utf8) {
  TextInput* input = editingInput();
  return input && input->insertText(utf8);
}

bool Overlay::key(OverlayKey key) {
  TextInput* input = editingInput();
  if (!input) return false;
  switch (key) {
    case OverlayKey::returnKey:
      input->pressReturn();
      return true;
    case OverlayKey::backspace:
      input->deleteBackward();
      return true;
    case OverlayKey::escape:
      Application::shared().resignFirstResponderForcibly();
      return true;
    case OverlayKey::tab:
      return false;
  }
  return false;
}

std::optional<PixelFrame> Overlay::textInputFrame() const {
  if (!editingInput()) return std::nullopt;
  auto* view = dynamic_cast<View*>(Application::shared().firstResponder().get());
  if (!view) return std::nullopt;
  return pixelFrameOf(screenFrame(*view));
}

PixelFrame Overlay::pixelFrameOf(const Rect& r) const {
  const int x = int(std::floor(r.origin.x * scale_));
  const int y = int(std::floor(r.origin.y * scale_));
  return {x, y, int(std::ceil((r.origin.x + r.size.width) * scale_)) - x,
          int(std::ceil((r.origin.y + r.size.height) * scale_)) - y};
}

}  // namespace platform
