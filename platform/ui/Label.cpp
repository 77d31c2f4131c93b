/*
 * Text, runs and style live in the text layer, which these setters write to and the sizing methods
 * measure from.
 */
#include "platform/ui/Label.h"

#include <cmath>

#include "platform/ui/Screen.h"

namespace platform {

double ceilToPixels(double points) {
  double scale = Screen::main().scale();
  // At scale 2, 10.2 points are 20.4 pixels, rounded up to 21, or 10.5 points. The tiny
  // subtraction keeps floating-point noise from adding a pixel.
  return std::ceil(points * scale - 1e-9) / scale;
}

Label::Label(const Rect& frame) : View(frame, std::make_shared<TextLayer>()) {
  setUserInteractionEnabled(false);
  textLayer().setFont(Font::system(17));
}

void Label::setText(const std::string& text) {
  textLayer().setText(text);
  textLayer().setRuns({});
  setNeedsLayout();
}

void Label::setAttributedText(const std::string& text, std::vector<TextRun> runs) {
  textLayer().setText(text);
  textLayer().setRuns(std::move(runs));
  setNeedsLayout();
}

void Label::setFont(const Font& font) {
  textLayer().setFont(font);
  setNeedsLayout();
}

void Label::setNumberOfLines(int lines) {
  textLayer().setNumberOfLines(lines < 0 ? 0 : lines);
  setNeedsLayout();
}

Size Label::sizeThatFits(Size size) const {
  const TextLayer& t = textLayer();
  // With one line the offered width is dropped, so the text is not wrapped.
  Size measured = measureText(t.text(), t.runs(), t.style(), t.style().numberOfLines == 1 ? 0 : size.width);
  return {ceilToPixels(measured.width), ceilToPixels(measured.height)};
}

Size Label::intrinsicContentSize() const { return sizeThatFits({preferredMaxWidth_, 0}); }

}  // namespace platform
