#include "platform/overlay/Overlay.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/render/Image.h"
#include "platform/render/LayerRenderer.h"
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

// The smallest rectangle holding every pixel that differs between two frames of one size.
std::optional<PixelFrame> difference(cairo_surface_t* a, cairo_surface_t* b, int width, int height) {
  const int strideA = cairo_image_surface_get_stride(a);
  const int strideB = cairo_image_surface_get_stride(b);
  const auto* pa = cairo_image_surface_get_data(a);
  const auto* pb = cairo_image_surface_get_data(b);
  int top = height, bottom = -1, left = width, right = -1;
  for (int y = 0; y < height; ++y) {
    const auto* rowA = reinterpret_cast<const std::uint32_t*>(pa + std::ptrdiff_t(y) * strideA);
    const auto* rowB = reinterpret_cast<const std::uint32_t*>(pb + std::ptrdiff_t(y) * strideB);
    if (std::memcmp(rowA, rowB, std::size_t(width) * 4) == 0) continue;
    top = std::min(top, y);
    bottom = y;
    int x0 = 0;
    while (rowA[x0] == rowB[x0]) ++x0;
    int x1 = width - 1;
    while (rowA[x1] == rowB[x1]) --x1;
    left = std::min(left, x0);
    right = std::max(right, x1);
  }
  if (bottom < 0) return std::nullopt;
  return PixelFrame{left, top, right - left + 1, bottom - top + 1};
}

void copyRect(cairo_surface_t* from, std::uint8_t* to, int stride, const PixelFrame& r) {
  const int fromStride = cairo_image_surface_get_stride(from);
  const auto* source = cairo_image_surface_get_data(from);
  for (int y = r.y; y < r.y + r.height; ++y) {
    std::memcpy(to + std::ptrdiff_t(y) * stride + std::ptrdiff_t(r.x) * 4,
                source + std::ptrdiff_t(y) * fromStride + std::ptrdiff_t(r.x) * 4, std::size_t(r.width) * 4);
  }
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
  last_.reset();
}

// A controller may keep its own window while it shows (the login window does): the windows let
// their controllers go, so nothing is left holding itself once the process state ends.
void Overlay::close() {
  for (const auto& window : Application::shared().windows()) {
    dropAnimations(*window->layer());
    window->setRootViewController(nullptr);
  }
  gameWindow_.reset();
}

bool Overlay::render(std::uint8_t* pixels, int width, int height, int stride, PixelFrame* damage) {
  if (!pixels || width <= 0 || height <= 0 || stride < width * 4) return false;
  Application::shared().layoutNow();
  auto frame = renderLayerTrees(shownRoots(), {width / scale_, height / scale_}, scale_, clock().uptime());
  if (!frame) return false;
  cairo_surface_t* now = frame->surface();
  cairo_surface_flush(now);
  const bool sameTarget = last_ && pixels == lastPixels_ && width == lastWidth_ && height == lastHeight_ &&
                          stride == lastStride_;
  std::optional<PixelFrame> changed = PixelFrame{0, 0, width, height};
  if (sameTarget) changed = difference(last_->surface(), now, width, height);
  last_ = frame;
  lastPixels_ = pixels;
  lastWidth_ = width;
  lastHeight_ = height;
  lastStride_ = stride;
  if (!changed) return false;
  copyRect(now, pixels, stride, *changed);
  if (damage) *damage = *changed;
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
