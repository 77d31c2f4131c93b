/*
 * Sets text, font, colour and corners on a label, the longer overloads building on the shorter
 * ones; a property that a call takes no argument for keeps its value.
 */
#include "sdk/ui/LabelHelpers.h"

#include "platform/render/Font.h"
#include "platform/ui/Label.h"

namespace keltar {

using platform::Color;
using platform::Font;
using platform::Label;

void labelText(Label& label, const std::string& text, double fontSize) {
  label.setText(text);
  label.setFont(Font::system(fontSize));
}

void labelText(Label& label, const std::string& text, const Color& color) {
  label.setText(text);
  label.setTextColor(color);
}

void labelText(Label& label, const std::string& text, const Color& color, double fontSize) {
  // The Color as third argument selects the text-and-colour overload, so this does not call
  // itself.
  labelText(label, text, color);
  label.setFont(Font::system(fontSize));
}

void labelText(Label& label, const std::string& text, const Color& color, double fontSize,
               const std::string& fontName) {
  labelText(label, text, color);
  // Only an empty name is replaced; any other name goes to the font lookup as given.
  label.setFont(Font::named(fontName.empty() ? "PingFang-SC-Medium" : fontName, fontSize));
}

void labelRadiusPT(Label& label, int radius) {
  label.layer()->mutableState().cornerRadius = radius;
  label.setClipsToBounds(true);
}

void labelRadiusPT(Label& label, int radius, const Color& borderColor, int borderWidth) {
  // Radius and clipping come from the shorter overload; the border goes into the same layer state.
  labelRadiusPT(label, radius);
  auto& state = label.layer()->mutableState();
  state.borderColor = borderColor;
  state.borderWidth = borderWidth;
}

}  // namespace keltar
