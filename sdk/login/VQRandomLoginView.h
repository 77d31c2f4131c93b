#pragma once
// Page 2 of the login panel: one-key registration. On load the form asks the server for a free
// account name and puts it in the name field; the player chooses the password. loginBlock hands
// (name, password) to the login controller. Loaded from the layout file "VQRandomLoginView"
// (300 x 270), which wires its outlets and actions. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace keltar {

class VQRandomLoginView : public platform::View, public platform::TextFieldDelegate {
 public:
  using LoginBlock = std::function<void(const std::string& name, const std::string& password)>;

  // Makes the class known to layout files (once per process).

  using View::View;

  void setLoginBlock(LoginBlock block) { loginBlock_ = std::move(block); }
  // The controller whose navigation controller shows the agreement page.
  void setMyVC(const std::shared_ptr<platform::ViewController>& controller) { myVC_ = controller; }

  std::shared_ptr<platform::TextField> nameF() const { return nameF_.lock(); }
  std::shared_ptr<platform::TextField> pwdF() const { return pwdF_.lock(); }
  std::shared_ptr<platform::Button> protocalBtn() const { return protocalBtn_.lock(); }

  // The register button: closes the keyboard, checks the fields and hands them to loginBlock.
  void doLoginBtnClick(platform::Button& sender);
  // Name and password of at least 6 characters, the agreement ticked; the first failure is shown.
  bool isOK();
  // Pushes the user agreement page on myVC's navigation controller.
  void goToUserVC();
  // The agreement check box: ticks or unticks it.
  void doProtocolBtnClick(platform::Button& sender);
  // The eye button: selected shows the password in clear.
  void showOrHidePwd(platform::Button& sender);

  // Name -> password; the password field only gives up the focus.
  bool textFieldShouldReturn(platform::TextField& field) override;
  // A touch on the form closes the keyboard.
  void touchesBegan(const platform::Touches& touches, const platform::Event& event) override;

 private:
  friend void registerLoginLayoutClasses();
  static void registerLayoutClass();
  // Asks the server for a free account name; a failure leaves the name field as it is.
  void awakeFromNib();

  LoginBlock loginBlock_;
  std::weak_ptr<platform::ViewController> myVC_;
  std::weak_ptr<platform::TextField> nameF_;
  std::weak_ptr<platform::TextField> pwdF_;
  std::weak_ptr<platform::Button> protocalBtn_;
};

}  // namespace keltar
