#include "sdk/ui/HBXMessage.h"

#include "platform/render/TextLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "sdk/ui/HBXWindowManager.h"

namespace keltar {

namespace toast {

std::shared_ptr<platform::View> addBox(platform::View& superView) {
  auto box = std::make_shared<platform::View>();
  box->setBackgroundColor(platform::Color::black());
  box->setAlpha(1);
  box->layer()->mutableState().cornerRadius = 5;
  box->setClipsToBounds(true);
  superView.addSubview(box);
  return box;
}

void fadeOutAndRemove(const std::shared_ptr<platform::View>& box) {
  platform::View::animate(
      2.0, 0.3, platform::AnimationOption::allowUserInteraction, [box] { box->setAlpha(0); },
      [box](bool) { box->removeFromSuperview(); });
}

}  // namespace toast

namespace {

constexpr double kFontSize = 16;

// The label of a toast over a view `viewWidth` wide: one line, or wrapped at the view's width
// less 40 when the text needs more.
std::shared_ptr<platform::Label> makeLabel(const std::string& text, double viewWidth) {
  const platform::Font font = platform::Font::boldSystem(kFontSize);
  const double lineHeight = font.lineHeight();
  const double width = HBXMessage::getWidthWithText(text, lineHeight, kFontSize);
  const double maxWidth = viewWidth - 40;
  auto label = std::make_shared<platform::Label>();
  const bool wraps = width > maxWidth;
  label->setNumberOfLines(wraps ? 0 : 1);
  label->setFrame({10, 10, wraps ? maxWidth : width, lineHeight});
  label->setText(text);
  label->setTextColor(platform::Color::white(1));
  label->setTextAlignment(platform::TextAlignment::center);
  label->setBackgroundColor(platform::Color::clear());
  label->setFont(font);
  label->sizeToFit();
  return label;
}

}  // namespace

void HBXMessage::showMessage(const std::optional<std::string>& text, const std::shared_ptr<platform::View>& superView) {
  if (!text || !superView) return;
  auto box = toast::addBox(*superView);
  const platform::Size view = superView->frame().size;
  auto label = makeLabel(*text, view.width);
  box->addSubview(label);
  const platform::Size fitted = label->frame().size;
  box->setFrame({(view.width - fitted.width - 20) * 0.5, (view.height - fitted.height - 20) / 3 * 2, fitted.width + 20,
                 fitted.height + 20});
  toast::fadeOutAndRemove(box);
}

void HBXMessage::showMessage(const std::optional<std::string>& text) {
  showMessage(text, HBXWindowManager::topWindow());
}

// The layout is unbounded in width, so lines break only at line breaks and no height narrows the
// widest line: the height takes no part in the measurement.
double HBXMessage::getWidthWithText(const std::optional<std::string>& text, double, double fontSize) {
  const std::string measured = text && !text->empty() ? *text : "无";
  return platform::boundingTextWidth(measured, fontSize > 0 ? fontSize : 13);
}

}  // namespace keltar
