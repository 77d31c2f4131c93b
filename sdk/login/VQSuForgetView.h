#pragma once
// The password reset form of the user center: the account's bound phone, a new password and the
// SMS code sent to that phone. It sits on a dimming layer that it takes away when it closes
// (isShowCover). Loaded from its interface file with viewFromXib; it is the delegate of its text
// fields. Main thread only.
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/CountdownButton.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace keltar {

class VQSuForgetView : public platform::View, public platform::TextFieldDelegate {
 public:
  using View::View;

  bool isShowCover() const { return isShowCover_; }
  void setIsShowCover(bool isShowCover) { isShowCover_ = isShowCover; }

  std::shared_ptr<platform::TextField> numF() const { return numF_.lock(); }
  std::shared_ptr<platform::TextField> pwdF() const { return pwdF_.lock(); }
  std::shared_ptr<platform::TextField> codeF() const { return codeF_.lock(); }

  // Asks for a reset code for the phone field's number (not checked here: the server answers).
  // Sent: the server's message, and the button counts 30 seconds down ("剩余%d秒") to
  // "重新获取". Refused: the message, and the button is enabled as "获取验证码".
  void doSendCode(platform::CountdownButton& button);
  // Checks the fields and sends the reset for the logged-in account. The reply's message shows
  // over the form; a reset that took closes the form 0.5 s later.
  void doCommit();
  // Shows or hides the new password: the button's selected state shows it.
  void showPwdOrHide(platform::Button& button);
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
  std::weak_ptr<platform::TextField> numF_;
  std::weak_ptr<platform::TextField> pwdF_;
  std::weak_ptr<platform::TextField> codeF_;
};

}  // namespace keltar
