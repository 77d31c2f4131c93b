#pragma once
// A control: a view with enabled, selected and highlighted states that sends actions for control
// events. A touch that begins on an enabled control is tracked: touch-down at once, touch-up-inside
// (64) when it ends inside the bounds, touch-up-outside otherwise. Targets are held weakly.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/ui/BindWeak.h"
#include "platform/ui/View.h"

namespace platform {

using ControlEvents = std::uint32_t;
namespace ControlEvent {
inline constexpr ControlEvents touchDown = 1u << 0;
inline constexpr ControlEvents touchDownRepeat = 1u << 1;
inline constexpr ControlEvents touchDragInside = 1u << 2;
inline constexpr ControlEvents touchDragOutside = 1u << 3;
inline constexpr ControlEvents touchDragEnter = 1u << 4;
inline constexpr ControlEvents touchDragExit = 1u << 5;
inline constexpr ControlEvents touchUpInside = 1u << 6;
inline constexpr ControlEvents touchUpOutside = 1u << 7;
inline constexpr ControlEvents touchCancel = 1u << 8;
inline constexpr ControlEvents valueChanged = 1u << 12;
inline constexpr ControlEvents editingDidBegin = 1u << 16;
inline constexpr ControlEvents editingChanged = 1u << 17;
inline constexpr ControlEvents editingDidEnd = 1u << 18;
inline constexpr ControlEvents editingDidEndOnExit = 1u << 19;
inline constexpr ControlEvents allTouchEvents = 0x00000FFFu;
inline constexpr ControlEvents allEditingEvents = 0x000F0000u;
inline constexpr ControlEvents allEvents = 0xFFFFFFFFu;
}  // namespace ControlEvent

using ControlState = std::uint32_t;
namespace ControlStates {
inline constexpr ControlState normal = 0;
inline constexpr ControlState highlighted = 1u << 0;
inline constexpr ControlState disabled = 1u << 1;
inline constexpr ControlState selected = 1u << 2;
}  // namespace ControlStates

class Control : public View {
 public:
  using Action = std::function<void(Control& sender)>;
  explicit Control(const Rect& frame = {});

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  bool isTracking() const { return tracking_; }
  ControlState state() const;

  // Runs `action` for the events while `target` lives (a null target: always).
  void addTarget(std::weak_ptr<void> target, Action action, ControlEvents events);
  void addAction(Action action, ControlEvents events) { addTarget(std::weak_ptr<void>(), std::move(action), events); }
  // `method` takes the sender (as its own class: a sender of another class is ignored) or nothing.
  template <class T, class Method>
    requires std::is_member_function_pointer_v<Method>
  void addTarget(const std::shared_ptr<T>& target, Method method, ControlEvents events) {
    addTarget(std::weak_ptr<void>(target), actionOf(std::weak_ptr<T>(target), method), events);
  }
  // An action that runs `method` on `target` while the target lives.
  template <class T, class S>
  static Action actionOf(std::weak_ptr<T> target, void (T::*method)(S&)) {
    return bindWeak(std::move(target), [method](T& t, Control& sender) {
      if (auto* s = dynamic_cast<S*>(&sender)) (t.*method)(*s);
    });
  }
  template <class T>
  static Action actionOf(std::weak_ptr<T> target, void (T::*method)()) {
    return bindWeak(std::move(target), method);
  }
  // Removes the actions of `target` (of every target when null) for the events.
  void removeTarget(const std::shared_ptr<void>& target, ControlEvents events);
  bool hasActions(ControlEvents events) const;
  // Sends the actions of the events now, in the order they were added.
  void sendActions(ControlEvents events);

  void touchesBegan(const Touches& touches, const Event& event) override;
  void touchesMoved(const Touches& touches, const Event& event) override;
  void touchesEnded(const Touches& touches, const Event& event) override;
  void touchesCancelled(const Touches& touches, const Event& event) override;

 protected:
  Control(const Rect& frame, std::shared_ptr<Layer> layer);
  // State changes redraw the control.
  virtual void stateChanged() {}

 private:
  struct Entry {
    std::weak_ptr<void> target;
    bool hasTarget;
    Action action;
    ControlEvents events;
  };
  std::vector<Entry> entries_;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool inside_ = false;
};

}  // namespace platform
