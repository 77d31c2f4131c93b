#pragma once
// The real-name form of the login panel, shown after a login whose reply asks for it. The player
// verifies (the entry goes to the server), skips (close button, only when the reply allows it)
// or goes back to the login forms (back button, when shown). Loaded from its interface file with
// viewFromXib; it is the delegate of both text fields. Main thread only.
#include <functional>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "sdk/net/LoginResult.h"

namespace keltar {

class VQPostNameView : public platform::View, public platform::TextFieldDelegate {
 public:
  using Block = std::function<void()>;
  using View::View;

  bool isShowBackBtn() const { return isShowBackBtn_; }
  // The back button is shown exactly when the flag is set.
  void setIsShowBackBtn(bool isShowBackBtn);
  const std::shared_ptr<LoginResult>& loginData() const { return loginData_; }
  // The close button is hidden exactly when the reply makes the entry a must.
  void setLoginData(std::shared_ptr<LoginResult> loginData);
  // Runs when the entry is verified or skipped.
  void setRzBlock(Block rzBlock) { rzBlock_ = std::move(rzBlock); }
  // Runs when the player goes back to the login forms.
  void setBackBlock(Block backBlock) { backBlock_ = std::move(backBlock); }

  std::shared_ptr<platform::TextField> nameF() const { return nameF_.lock(); }
  std::shared_ptr<platform::TextField> codeF() const { return codeF_.lock(); }
  std::shared_ptr<platform::Button> closeBtn() const { return closeBtn_.lock(); }
  std::shared_ptr<platform::Button> backBtn() const { return backBtn_.lock(); }

  // Submit: closes the keyboard, checks the fields and sends the entry. Accepted: the session
  // and the login reply take the verified state, rzBlock runs, the fields are emptied and the
  // form leaves its superview. Refused: the message over the form, which stays as typed.
  void doCommit();
  // Skip: empties the fields, leaves the superview, then rzBlock.
  void doClose();
  // Back: leaves the superview (the fields keep their text), then backBlock.
  void goBack();
  bool isOK();
  bool textFieldShouldReturn(platform::TextField& field) override;

 private:
  friend void registerLoginLayoutClasses();
  static void registerLayoutClass();

  bool isShowBackBtn_ = false;
  std::shared_ptr<LoginResult> loginData_;
  Block rzBlock_;
  Block backBlock_;
  std::weak_ptr<platform::TextField> nameF_;
  std::weak_ptr<platform::TextField> codeF_;
  std::weak_ptr<platform::Button> closeBtn_;
  std::weak_ptr<platform::Button> backBtn_;
};

}  // namespace keltar
