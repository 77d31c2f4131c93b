#pragma once
// The base of the login controller: a bold title label made on every appearance, a back arrow
// that pops (or closes a one-screen stack), and keyboard rules for subclasses that are the
// delegate of their text fields: Return closes the keyboard, a touch outside ends editing.
// Create it with std::make_shared. Main thread only.
#include <memory>
#include <string>

#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Label;
}

namespace keltar {

class VQBaseVC : public platform::ViewController, public platform::TextFieldDelegate {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The label made by the latest appearance (none before the first).
  const std::shared_ptr<platform::Label>& titlelable() const { return titlelable_; }
  void hiddenNavBar(bool hidden);
  // Shows the text in the title label, which becomes the navigation item's title view; before
  // the first appearance there is no label and the item keeps no title view.
  void setTitle(const std::string& title) override;

  // The back arrow as the left bar item.
  void createLeftItem();
  // An empty left bar item in place of the arrow.
  void hiddenLeftBtn();
  // Hides the arrow, then dismisses the navigation stack when this is its only screen, or pops.
  void popAction();

  // A "\n" (Return) resigns the field and inserts nothing; everything else is allowed.
  bool textFieldShouldChangeCharacters(platform::TextField& field, platform::TextRange range,
                                       const std::string& replacement) override;
  // The Return key resigns the field.
  bool textFieldShouldReturn(platform::TextField& field) override;
  bool textFieldShouldBeginEditing(platform::TextField&) override { return true; }
  // A touch on the view closes the keyboard, whatever the field's delegate says.
  void touchesBegan(const platform::Touches& touches, const platform::Event& event) override;

 private:
  std::shared_ptr<platform::Label> titlelable_;
};

}  // namespace keltar
