/*
 * Forwards touches along the responder chain and moves first-responder status between objects. An
 * override that handles a touch stops it by not calling the base method. The current first
 * responder is stored in Application, and becomeFirstResponder tells Keyboard where a hand-over
 * starts and ends.
 */
#include "platform/ui/Responder.h"

#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"

namespace platform {

void Responder::touchesBegan(const Touches& t, const Event& e) {
  if (auto next = nextResponder()) next->touchesBegan(t, e);
}
void Responder::touchesMoved(const Touches& t, const Event& e) {
  if (auto next = nextResponder()) next->touchesMoved(t, e);
}
void Responder::touchesEnded(const Touches& t, const Event& e) {
  if (auto next = nextResponder()) next->touchesEnded(t, e);
}
void Responder::touchesCancelled(const Touches& t, const Event& e) {
  if (auto next = nextResponder()) next->touchesCancelled(t, e);
}

bool Responder::becomeFirstResponder() {
  if (!canBecomeFirstResponder()) return false;
  Application& app = Application::shared();
  auto current = app.firstResponder();
  if (current.get() == this) return true;
  Keyboard& keyboard = Keyboard::shared();
  keyboard.beginFocusChange();
  // The current responder may refuse to resign; the focus change is then still closed, reporting
  // whoever holds the status now.
  if (current && !current->resignFirstResponder()) {
    keyboard.endFocusChange(app.firstResponder());
    return false;
  }
  app.setFirstResponder(shared_from_this());
  keyboard.endFocusChange(app.firstResponder());
  return true;
}

bool Responder::resignFirstResponder() {
  // Resigning while another object is first responder leaves that object in place.
  if (isFirstResponder()) Application::shared().setFirstResponder(nullptr);
  return true;
}

bool Responder::isFirstResponder() const { return Application::shared().firstResponder().get() == this; }

}  // namespace platform
