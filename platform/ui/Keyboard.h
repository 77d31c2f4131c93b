#pragma once
// The on-screen keyboard: it slides up from the bottom of the main screen while a text input is
// the first responder, in the height its keyboard type takes, and slides away when no input
// edits. Moving the focus from one input to another keeps it up (its frame may change). Screens
// read the frame, or observe its changes: "will" events come before the change with the frames
// and the slide's duration, "did" events when the slide has ended on the main loop's clock.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/render/Geometry.h"
#include "platform/ui/TextInput.h"

namespace platform {

class Responder;

enum class KeyboardEvent { willShow, didShow, willHide, didHide };

struct KeyboardChange {
  Rect beginFrame;  // main-screen coordinates
  Rect endFrame;
  Seconds duration = 0;
};

class Keyboard {
 public:
  static constexpr Seconds kSlideDuration = 0.25;
  using Observer = std::function<void(KeyboardEvent, const KeyboardChange&)>;

  static Keyboard& shared();

  bool isVisible() const { return visible_; }
  // The keyboard's frame on the main screen; while hidden, the strip of no height just below it.
  Rect frame() const;
  // The height the keyboard covers (0 while hidden).
  double height() const { return visible_ ? frame().size.height : 0; }
  // The height of a keyboard of `type` on the main screen as it is now.
  static double heightFor(KeyboardType type);

  // Calls `observer` while `owner` lives; gives an id for removeObserver.
  std::uint64_t addObserver(std::weak_ptr<void> owner, Observer observer);
  void removeObserver(std::uint64_t id);

  // Told by the application whenever the first responder changes.
  void firstResponderChanged(const std::shared_ptr<Responder>& responder);
  // While the focus moves between inputs, the keyboard does not hide in between.
  void beginFocusChange() { ++focusChanges_; }
  void endFocusChange(const std::shared_ptr<Responder>& responder);

 private:
  friend struct SingletonAccess;
  Keyboard() = default;
  struct Entry {
    std::uint64_t id;
    std::weak_ptr<void> owner;
    Observer observer;
  };
  void change(bool visible, double height);
  void tell(KeyboardEvent event, const KeyboardChange& change);

  bool visible_ = false;
  double height_ = 0;
  int focusChanges_ = 0;
  std::uint64_t nextId_ = 1;
  std::vector<Entry> observers_;
};

}  // namespace platform
