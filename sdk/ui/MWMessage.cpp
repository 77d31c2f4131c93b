/*
 * Builds a toast from a label and a box: the label is measured first, the box is sized around it
 * and placed, and the toast helpers then fade and remove it.
 */
#include "sdk/ui/MWMessage.h"

#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sdk/ui/HBXMessage.h"

namespace keltar {

namespace {

// One line, fitted in the label's default font; the toast's style is set after the fitting.
std::shared_ptr<platform::Label> makeLabel(const std::string& text) {
  auto label = std::make_shared<platform::Label>(platform::Rect{20, 10, 0, 0});
  label->setText(text);
  label->sizeToFit();
  label->setTextColor(platform::Color::white(1));
  label->setTextAlignment(platform::TextAlignment::center);
  label->setBackgroundColor(platform::Color::clear());
  label->setFont(platform::Font::boldSystem(16));
  return label;
}

}  // namespace

void MWMessage::showMessage(const std::optional<std::string>& text, const std::shared_ptr<platform::View>& superView) {
  // An empty string counts as present and still shows a box.
  if (!text || !superView) return;
  auto box = toast::addBox(*superView);
  auto label = makeLabel(*text);
  box->addSubview(label);
  const platform::Size screen = platform::Screen::main().bounds().size;
  const platform::Size size = label->frame().size;
  // The 40 and 20 are twice the label's offsets of 20 and 10, giving equal margins. On a 400 x 640
  // screen a 100 x 20 label gets a 140 x 40 box at x = 130, y = 400, two thirds down the free
  // height.
  box->setFrame({(screen.width - size.width - 40) * 0.5, (screen.height - size.height - 20) / 3 * 2, size.width + 40,
                 size.height + 20});
  toast::fadeOutAndRemove(box);
}

void MWMessage::showMessage(const std::optional<std::string>& text) {
  // The key window may be null; the other overload checks for that.
  showMessage(text, platform::Application::shared().keyWindow());
}

}  // namespace keltar
