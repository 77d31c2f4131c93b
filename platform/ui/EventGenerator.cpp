/*
 * Taps and drags are turned into window coordinates and sent to the window as began, moved and
 * ended touches. Text takes another way: type() uses a tap only to start editing, then hands
 * characters straight to the TextInput, as pressReturn() does with the Return key.
 */
#include "platform/ui/EventGenerator.h"

#include <algorithm>

#include "platform/dispatch/RunLoop.h"

#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

Point middleInWindow(const View& view) {
  Rect b = view.bounds();
  return view.convertPoint(b.center(), nullptr);
}

bool keyboardHas(KeyboardType keyboard, const std::string& character) {
  auto among = [&](const std::string& set) { return character.size() == 1 && set.find(character[0]) != std::string::npos; };
  switch (keyboard) {
    case KeyboardType::numberPad: return among("0123456789");
    case KeyboardType::phonePad: return among("0123456789+*#");
    case KeyboardType::decimalPad: return among("0123456789.");
    default: return true;
  }
}

}  // namespace

std::shared_ptr<View> tapAt(Window& window, Point location) {
  window.layoutIfNeeded();
  // The hit view is looked up before the touches are sent, since their handlers may change the
  // view tree.
  auto hit = window.hitTest(location);
  window.sendTouch(TouchPhase::began, location);
  window.sendTouch(TouchPhase::ended, location);
  return hit;
}

std::shared_ptr<View> tap(const View& view) {
  auto window = view.window();
  if (!window) return nullptr;
  // Layout has to come before the middle is computed, because it may move or resize the view.
  window->layoutIfNeeded();
  return tapAt(*window, middleInWindow(view));
}

namespace {

void moveFinger(const View& view, Point from, Point to, int steps, Seconds stepTime) {
  auto window = view.window();
  if (!window) return;
  window->layoutIfNeeded();
  // Both ends are converted once, before the touch, so a view that moves under the finger does not
  // bend the path.
  Point a = view.convertPoint(from, nullptr);
  Point b = view.convertPoint(to, nullptr);
  steps = std::max(1, steps);
  window->sendTouch(TouchPhase::began, a);
  for (int i = 1; i <= steps; ++i) {
    // Time passes before each move and not before the lift: a flick of 0.5 seconds in 10 steps
    // advances 0.05 each time. drag() passes 0 and leaves the clock alone.
    if (stepTime > 0) RunLoop::main().fastForwardBy(stepTime);
    double t = double(i) / steps;
    window->sendTouch(TouchPhase::moved, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
  }
  window->sendTouch(TouchPhase::ended, b);
}

}  // namespace

void drag(const View& view, Point from, Point to, int steps) { moveFinger(view, from, to, steps, 0); }

void flick(const View& view, Point from, Point to, Seconds duration, int steps) {
  moveFinger(view, from, to, steps, std::max(0.0, duration) / std::max(1, steps));
}

bool type(View& view, const std::string& text) {
  auto* field = dynamic_cast<TextInput*>(&view);
  if (!field) return false;
  if (!field->isEditing()) tap(view);
  if (!field->isEditing()) return false;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t length = 1;
    auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of a UTF-8 character, so 0xC3 takes two bytes. Characters
    // accepted before a refused one stay in the field.
    if (lead >= 0xF0) length = 4; else if (lead >= 0xE0) length = 3; else if (lead >= 0xC0) length = 2;
    std::string character = text.substr(i, length);
    if (!keyboardHas(field->keyboardType(), character) || !field->insertText(character)) return false;
    i += length;
  }
  return true;
}

bool pressReturn(View& view) {
  auto* input = dynamic_cast<TextInput*>(&view);
  return input && input->pressReturn();
}

}  // namespace platform
