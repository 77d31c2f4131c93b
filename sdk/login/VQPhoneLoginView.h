#pragma once
// Page 1 of the login panel: registration with a phone number, an SMS code and a password. The
// form asks for the SMS code itself (a 30-second countdown on the code button) and hands (phone,
// code, password) to the login controller through loginBlock. Loaded from the layout file
// "VQPhoneLoginView" (300 x 270), which wires its outlets and actions. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/CountdownButton.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace keltar {

class VQPhoneLoginView : public platform::View, public platform::TextFieldDelegate {
 public:
  using LoginBlock = std::function<void(const std::string& phone, const std::string& code, const std::string& password)>;

  // Makes the class (and the countdown button) known to layout files (once per process).

  using View::View;

  void setLoginBlock(LoginBlock block) { loginBlock_ = std::move(block); }
  // The controller whose navigation controller shows the agreement page.
  void setMyVC(const std::shared_ptr<platform::ViewController>& controller) { myVC_ = controller; }

  std::shared_ptr<platform::TextField> phoneF() const { return phoneF_.lock(); }
  std::shared_ptr<platform::TextField> codeF() const { return codeF_.lock(); }
  std::shared_ptr<platform::TextField> pwdF() const { return pwdF_.lock(); }
  std::shared_ptr<platform::Button> protocalBtn() const { return protocalBtn_.lock(); }

  // The code button: asks the server to send an SMS code to an 11-digit phone number and counts
  // 30 seconds down on the button once it is sent.
  void getCode(platform::CountdownButton& sender);
  // The register button: closes the keyboard, checks the fields and hands them to loginBlock.
  void loginBtnClick(platform::Button& sender);
  // Phone of 11 characters, a code, a password, the agreement ticked; the first failure is shown.
  bool isOK();
  // Pushes the user agreement page on myVC's navigation controller.
  void goToUserVc();
  // The agreement check box: ticks or unticks it.
  void doProtocolBtnClick(platform::Button& sender);

  // Phone -> code -> password; the password field only gives up the focus.
  bool textFieldShouldReturn(platform::TextField& field) override;
  // A touch on the form closes the keyboard.
  void touchesBegan(const platform::Touches& touches, const platform::Event& event) override;

 private:
  friend void registerLoginLayoutClasses();
  static void registerLayoutClass();
  LoginBlock loginBlock_;
  std::weak_ptr<platform::ViewController> myVC_;
  std::weak_ptr<platform::TextField> phoneF_;
  std::weak_ptr<platform::TextField> codeF_;
  std::weak_ptr<platform::TextField> pwdF_;
  std::weak_ptr<platform::Button> protocalBtn_;
};

}  // namespace keltar
