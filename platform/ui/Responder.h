#pragma once
// The base of everything that takes part in event handling: views, windows, controllers. Touches
// that a responder does not handle go on to its next responder. Main thread only.
#include <cassert>
#include <memory>
#include <type_traits>

#include "platform/ui/Touch.h"

namespace platform {

class Responder : public std::enable_shared_from_this<Responder> {
 public:
  Responder() = default;
  virtual ~Responder() = default;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;

  // This object as its own class T (the class it was made as, or one of its bases), held
  // strongly for work that must keep it alive until it has run, or weakly for callbacks that
  // must not. Only for an object a shared_ptr owns.
  template <class T>
  std::shared_ptr<T> sharedAs() {
    static_assert(std::is_base_of_v<Responder, T>);
    assert(dynamic_cast<T*>(this));
    return std::static_pointer_cast<T>(shared_from_this());
  }
  template <class T>
  std::weak_ptr<T> weakThis() {
    return sharedAs<T>();
  }

  virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

  virtual void touchesBegan(const Touches& touches, const Event& event);
  virtual void touchesMoved(const Touches& touches, const Event& event);
  virtual void touchesEnded(const Touches& touches, const Event& event);
  virtual void touchesCancelled(const Touches& touches, const Event& event);

  // The first responder receives typed text (one per application).
  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
};

}  // namespace platform
