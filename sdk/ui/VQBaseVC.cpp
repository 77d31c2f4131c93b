/*
 * Builds the bar items of a screen, leaves the screen on a back tap and closes the keyboard.
 * viewDidLoad installs the back arrow, each viewWillAppear makes a fresh title label, and setTitle
 * fills that label and hands it to the navigation item. A title therefore has to be set again
 * after each appearance.
 */
#include "sdk/ui/VQBaseVC.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "sdk/core/StringUtilities.h"

namespace keltar {

void VQBaseVC::viewDidLoad() {
  ViewController::viewDidLoad();
  createLeftItem();
}

void VQBaseVC::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  auto label = std::make_shared<platform::Label>(platform::Rect{0, 0, 95, 30});
  label->setTextAlignment(platform::TextAlignment::center);
  label->setFont(platform::Font::boldSystem(20));
  label->setTextColor(platform::Color::black());
  // The new label has no text and is not installed here; the navigation item keeps its former
  // title view until setTitle runs.
  titlelable_ = label;
}

void VQBaseVC::hiddenNavBar(bool hidden) {
  if (auto nav = navigationController()) nav->setNavigationBarHidden(hidden);
}

void VQBaseVC::setTitle(const std::string& title) {
  if (titlelable_) titlelable_->setText(title);
  navigationItem()->setTitleView(titlelable_);
}

void VQBaseVC::createLeftItem() {
  auto container = std::make_shared<platform::View>(platform::Rect{15, 0, 70, 30});
  container->setBackgroundColor(platform::Color::clear());
  auto button = std::make_shared<platform::Button>(platform::Rect{0, 2, 30, 25});
  button->setImage(platform::imageNamed(getImagePath("VQ_nav_back")));
  button->addTarget(sharedAs<VQBaseVC>(), &VQBaseVC::popAction, platform::ControlEvent::touchUpInside);
  container->addSubview(button);
  navigationItem()->setLeftBarButtonItem(std::make_shared<platform::BarButtonItem>(container));
}

void VQBaseVC::hiddenLeftBtn() {
  navigationItem()->setLeftBarButtonItem(std::make_shared<platform::BarButtonItem>(std::make_shared<platform::View>()));
}

void VQBaseVC::popAction() {
  // Replacing the arrow first leaves no button to tap again while the screen is on its way out.
  hiddenLeftBtn();
  auto nav = navigationController();
  if (!nav) return;
  // A lone screen has nothing beneath it to pop to, so the whole controller is dismissed; with two
  // or more, only the top one goes.
  if (nav->viewControllers().size() == 1) nav->dismiss(true);
  else nav->popViewController(true);
}

bool VQBaseVC::textFieldShouldChangeCharacters(platform::TextField& field, platform::TextRange,
                                               const std::string& replacement) {
  // Only a replacement that is exactly "\n" counts as Return; pasted text such as "a\n" is let
  // through.
  if (replacement != "\n") return true;
  field.resignFirstResponder();
  return false;
}

bool VQBaseVC::textFieldShouldReturn(platform::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void VQBaseVC::touchesBegan(const platform::Touches&, const platform::Event&) { view()->endEditing(true); }

}  // namespace keltar
