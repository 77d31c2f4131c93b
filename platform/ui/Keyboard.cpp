/*
 * Follows the first responder: a text input brings the keyboard up in its type's height, anything
 * else takes it down. change() turns that into begin and end frames, sends the will event at once
 * and posts the did event for the end of the slide. beginFocusChange() and endFocusChange() must
 * be paired, since hiding waits until their count is back at zero.
 */
#include "platform/ui/Keyboard.h"

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/ProcessSingleton.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"

namespace platform {

namespace {

bool isPad(KeyboardType type) {
  return type == KeyboardType::numberPad || type == KeyboardType::phonePad || type == KeyboardType::decimalPad;
}

}  // namespace

Keyboard& Keyboard::shared() { return processSingleton<Keyboard>(); }

double Keyboard::heightFor(KeyboardType type) {
  const Size screen = Screen::main().bounds().size;
  const bool landscape = screen.width > screen.height;
  if (isPad(type)) return landscape ? 162 : 216;
  return landscape ? 200 : 260;  // letters with the suggestion bar
}

Rect Keyboard::frame() const {
  const Rect screen = Screen::main().bounds();
  const double h = visible_ ? height_ : 0;
  return {screen.origin.x, screen.maxY() - h, screen.size.width, h};
}

std::uint64_t Keyboard::addObserver(std::weak_ptr<void> owner, Observer observer) {
  const std::uint64_t id = nextId_++;
  observers_.push_back({id, std::move(owner), std::move(observer)});
  return id;
}

void Keyboard::removeObserver(std::uint64_t id) {
  std::erase_if(observers_, [id](const Entry& e) { return e.id == id; });
}

void Keyboard::firstResponderChanged(const std::shared_ptr<Responder>& responder) {
  if (auto* input = dynamic_cast<TextInput*>(responder.get())) change(true, heightFor(input->keyboardType()));
  else if (focusChanges_ == 0) change(false, height_);
}

void Keyboard::endFocusChange(const std::shared_ptr<Responder>& responder) {
  if (focusChanges_ > 0) --focusChanges_;
  if (focusChanges_ == 0) firstResponderChanged(responder);
}

void Keyboard::change(bool visible, double height) {
  // A height change counts only while visible, so going from a 216 point pad to 260 point letters
  // sends another willShow.
  if (visible == visible_ && (!visible || height == height_)) return;
  Rect screen = Screen::main().bounds();
  KeyboardChange c;
  c.beginFrame = frame();
  // A hidden keyboard starts at full height below the edge: on an 800 point screen, 260 points
  // slide from y 800 to 540.
  if (!visible_) c.beginFrame = {screen.origin.x, screen.maxY(), screen.size.width, height};
  visible_ = visible;
  height_ = height;
  c.endFrame = visible ? frame() : Rect{screen.origin.x, screen.maxY(), screen.size.width, height};
  c.duration = kSlideDuration;
  // The state is already new here, so an observer that reads frame() gets the new frame, not the
  // old one.
  tell(visible ? KeyboardEvent::willShow : KeyboardEvent::willHide, c);
  RunLoop::main().postAfter(kSlideDuration, [visible, c] {
    Keyboard& keyboard = Keyboard::shared();
    // A show undone before the slide ends sends no didShow, and likewise for a hide.
    if (keyboard.visible_ == visible) keyboard.tell(visible ? KeyboardEvent::didShow : KeyboardEvent::didHide, c);
  });
}

void Keyboard::tell(KeyboardEvent event, const KeyboardChange& change) {
  std::erase_if(observers_, [](const Entry& e) { return e.owner.expired(); });
  // The copy lets an observer add or remove observers during the round; one removed meanwhile is
  // still called this time.
  for (const Entry& e : std::vector(observers_)) {
    if (auto owner = e.owner.lock()) e.observer(event, change);
  }
}

}  // namespace platform
