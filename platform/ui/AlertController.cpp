/*
 * Builds a modal alert box from a title, a message and a list of actions, and runs the chosen
 * action's handler. loadView lays everything out from top to bottom with a running y, and the box
 * gets its height only at the end. Each button carries the index of its action, which choose()
 * uses to find the action again, so actions_ must keep its order once the view is loaded.
 */
#include "platform/ui/AlertController.h"

#include "platform/ui/BindWeak.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace platform {

namespace {

constexpr double kButtonHeight = 44;
constexpr double kPadding = 16;

std::shared_ptr<Label> textLabel(const std::string& text, const Font& font, double width) {
  // The height starts at 0 and comes from sizeToFit, for text wrapped to the box width less the
  // padding on both sides.
  auto label = std::make_shared<Label>(Rect{kPadding, 0, width - 2 * kPadding, 0});
  label->setText(text);
  label->setFont(font);
  label->setNumberOfLines(0);
  label->setTextAlignment(TextAlignment::center);
  label->sizeToFit();
  return label;
}

}  // namespace

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message)
    : title_(std::move(title)), message_(std::move(message)) {
  setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
  setModalTransitionStyle(ModalTransitionStyle::crossDissolve);
}

// Gives null for an index out of range, and for every index until loadView has created the
// buttons.
std::shared_ptr<Button> AlertController::buttonForAction(std::size_t index) const {
  return index < buttons_.size() ? buttons_[index] : nullptr;
}

// The box: title and message stacked, then the buttons, side by side when there are two.
void AlertController::loadView() {
  Rect screen = Screen::main().bounds();
  auto root = std::make_shared<View>(screen);
  root->setBackgroundColor(Color::black().withAlpha(0.4));
  auto box = std::make_shared<View>(Rect{0, 0, kWidth, 0});
  box->setBackgroundColor(Color::white(0.97));
  box->layer()->mutableState().cornerRadius = 13;
  box->setClipsToBounds(true);
  // For one label 20 high, y goes from 20 to 44 and then to 56, where the buttons start. That
  // leaves 16 below the text, since the 4 added after the label counts towards kPadding.
  double y = kPadding + 4;
  for (const auto& [text, font] : {std::pair{title_, Font::boldSystem(17)}, std::pair{message_, Font::system(13)}}) {
    if (!text || text->empty()) continue;
    auto label = textLabel(*text, font, kWidth);
    // Sets the full inner width again, in case sizeToFit narrowed the label, so that centred text
    // is centred in the box.
    label->setFrame({kPadding, y, kWidth - 2 * kPadding, label->frame().size.height});
    box->addSubview(label);
    y += label->frame().size.height + 4;
  }
  y += kPadding - 4;
  bool sideBySide = actions_.size() == 2;
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    const AlertAction& action = actions_[i];
    double w = sideBySide ? kWidth / 2 : kWidth;
    Rect frame{sideBySide ? w * double(i) : 0, sideBySide ? y : y + kButtonHeight * double(i), w, kButtonHeight};
    auto button = std::make_shared<Button>(frame, ButtonType::system);
    button->setTitle(action.title);
    if (action.style == AlertActionStyle::destructive) button->setTitleColor(Color::rgb(1, 0.23, 0.19));
    if (action.style == AlertActionStyle::cancel) button->titleLabel()->setFont(Font::boldSystem(17));
    else button->titleLabel()->setFont(Font::system(17));
    button->layer()->mutableState().borderWidth = 0.5;
    button->layer()->mutableState().borderColor = Color::white(0.8);
    // The controller owns the button through buttons_, so a strong reference back from the
    // button's action would keep both alive in a cycle.
    button->addAction(bindWeak(this, &AlertController::choose, i), ControlEvent::touchUpInside);
    buttons_.push_back(button);
    box->addSubview(button);
  }
  // With y at 56, two buttons share one row and the box is 100 high; three are stacked and make it
  // 188.
  double rows = sideBySide ? 1 : double(actions_.size());
  box->setFrame({(screen.size.width - kWidth) / 2, 0, kWidth, y + rows * kButtonHeight});
  box->setCenter(screen.center());
  box->setAutoresizingMask(Autoresizing::flexibleLeftMargin | Autoresizing::flexibleRightMargin |
                           Autoresizing::flexibleTopMargin | Autoresizing::flexibleBottomMargin);
  root->addSubview(box);
  setView(root);
}

void AlertController::choose(std::size_t index) {
  auto self = sharedAs<AlertController>();
  AlertAction action = actions_[index];
  // The callback holds the controller and its own copy of the action, so both still exist when the
  // handler runs. An action without a handler just closes the alert.
  dismiss(true, [self, action] {
    if (action.handler) action.handler(action);
  });
}

}  // namespace platform
