#pragma once
// Page 0 of the login panel: account name and password, the saved-account drop-down and the
// forgotten-password page. The form only validates and collects; loginBlock hands (name,
// password) to the login controller. Loaded from the layout file "VQPwdLoginView" (300 x 270),
// which wires its outlets and actions. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace keltar {

class VQPwdLoginView : public platform::View,
                       public platform::TextFieldDelegate,
                       public platform::TableViewDataSource,
                       public platform::TableViewDelegate {
 public:
  using LoginBlock = std::function<void(const std::string& name, const std::string& password)>;

  // Makes the class and its row class known to layout files (once per process).

  using View::View;

  void setLoginBlock(LoginBlock block) { loginBlock_ = std::move(block); }
  void setLoginView(const std::shared_ptr<platform::View>& view) { loginView_ = view; }
  // The controller whose navigation controller shows the web pages.
  void setMyVC(const std::shared_ptr<platform::ViewController>& controller) { myVC_ = controller; }

  std::shared_ptr<platform::TextField> nameF() const { return nameF_.lock(); }
  std::shared_ptr<platform::TextField> pwdF() const { return pwdF_.lock(); }
  std::shared_ptr<platform::TableView> tableView() const { return tableView_.lock(); }
  std::shared_ptr<platform::Button> showUsersBtn() const { return showUsersBtn_.lock(); }

  // The login button: closes the keyboard, checks the fields and hands them to loginBlock.
  void loginBtnClick(platform::Button& sender);
  // Name of at least 6 characters, a password; the first failure is shown over the form.
  bool isOK();
  // Pushes the forgotten-password page on myVC's navigation controller.
  void forgetPwd();
  // Opens or closes the drop-down: it shows exactly while the button is selected.
  void doBtnClick(platform::Button& sender);

  // The saved accounts, newest first.
  int numberOfRows(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table, platform::IndexPath path) override;
  // Fills the fields with the chosen account and closes the drop-down.
  void didSelectRow(platform::TableView& table, platform::IndexPath path) override;

  // Name -> password; the password field only gives up the focus.
  bool textFieldShouldReturn(platform::TextField& field) override;
  // A touch on the form closes the keyboard.
  void touchesBegan(const platform::Touches& touches, const platform::Event& event) override;

 private:
  friend void registerLoginLayoutClasses();
  static void registerLayoutClass();
  void awakeFromNib();
  void styleTableView(platform::TableView& table);

  LoginBlock loginBlock_;
  std::weak_ptr<platform::View> loginView_;
  std::weak_ptr<platform::ViewController> myVC_;
  std::weak_ptr<platform::TextField> nameF_;
  std::weak_ptr<platform::TextField> pwdF_;
  std::weak_ptr<platform::TableView> tableView_;
  std::weak_ptr<platform::Button> showUsersBtn_;
};

}  // namespace keltar
