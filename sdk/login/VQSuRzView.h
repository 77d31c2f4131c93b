#pragma once
// The real-name form of the user center, shown on a dimming layer. Verified or closed, it leaves
// together with the layer when isShowCover is set. Loaded from its interface file with
// viewFromXib; it is the delegate of both text fields. Main thread only.
#include <functional>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "sdk/net/LoginResult.h"

namespace keltar {

class VQSuRzView : public platform::View, public platform::TextFieldDelegate {
 public:
  using Block = std::function<void()>;
  using View::View;

  bool isShowCover() const { return isShowCover_; }
  // The form sits on a dimming layer (its superview) that it takes away when it closes.
  void setIsShowCover(bool isShowCover) { isShowCover_ = isShowCover; }
  const std::shared_ptr<LoginResult>& loginData() const { return loginData_; }
  // A login reply to update on success; the close button is then hidden.
  void setLoginData(std::shared_ptr<LoginResult> loginData);
  // Runs when the entry is verified.
  void setRzBlock(Block rzBlock) { rzBlock_ = std::move(rzBlock); }

  std::shared_ptr<platform::TextField> nameF() const { return nameF_.lock(); }
  std::shared_ptr<platform::TextField> codeF() const { return codeF_.lock(); }
  std::shared_ptr<platform::Button> closeBtn() const { return closeBtn_.lock(); }

  // Submit: checks the fields and sends the entry. Accepted: the session (and the login reply)
  // take the verified state, rzBlock runs, then doClose. Refused: the message over the form.
  void doCommit();
  // Empties the fields; takes the dimming layer away when isShowCover; leaves the superview.
  void doClose();
  bool isOK();
  bool textFieldShouldReturn(platform::TextField& field) override;
  // A touch on the form outside the fields closes the keyboard.
  void touchesBegan(const platform::Touches& touches, const platform::Event& event) override;

 private:
  friend void registerLoginLayoutClasses();
  static void registerLayoutClass();

  bool isShowCover_ = false;
  std::shared_ptr<LoginResult> loginData_;
  Block rzBlock_;
  std::weak_ptr<platform::TextField> nameF_;
  std::weak_ptr<platform::TextField> codeF_;
  std::weak_ptr<platform::Button> closeBtn_;
};

}  // namespace keltar
