/*
 * Writes title, image, corner and inset settings straight to a button, its label and its layer.
 * The overloads share setTitle and roundCorners and are told apart by argument types alone, so a
 * colour's position decides whether it is a background or a border.
 * buttonLayoutWithEdgeInsetsStyle measures the button and therefore comes after the calls that set
 * title and image.
 */
#include "sdk/ui/ButtonHelpers.h"

#include "platform/render/Font.h"
#include "platform/ui/Button.h"
#include "sdk/ui/ImageHelpers.h"

namespace keltar {

using platform::Button;
using platform::Color;
using platform::ControlStates::normal;
using platform::ControlStates::selected;
using platform::EdgeInsets;

namespace {

void setTitle(Button& button, const std::string& title, const platform::Font& font, const Color& color) {
  button.titleLabel()->setFont(font);
  button.setTitle(title, normal);
  button.setTitleColor(color, normal);
}

void roundCorners(Button& button, int radius) {
  button.layer()->mutableState().cornerRadius = radius;
  button.setClipsToBounds(true);
}

}  // namespace

void buttonTitle(Button& button, const std::string& title, double fontSize, const Color& color) {
  // The explicit std::string selects the font name overload, not the one taking a selected colour.
  buttonTitle(button, title, fontSize, color, std::string("PingFang-SC-Regular"));
}

void buttonTitle(Button& button, const std::string& title, double fontSize, const Color& color,
                 const std::string& fontName) {
  setTitle(button, title, platform::Font::named(fontName, fontSize), color);
}

void buttonTitle(Button& button, const std::string& title, double fontSize, const Color& color,
                 const Color& selectedColor) {
  setTitle(button, title, platform::Font::system(fontSize), color);
  button.setTitleColor(selectedColor, selected);
}

void buttonNormalImg(Button& button, const std::string& normalImg, const std::string& selectedImg) {
  button.setAdjustsImageWhenHighlighted(false);
  button.setImage(sdkImageNamed(normalImg), normal);
  button.setImage(sdkImageNamed(selectedImg), selected);
}

void buttonRadiusPT(Button& button, int radius) { roundCorners(button, radius); }

void buttonRadiusPT(Button& button, int radius, const Color& bgColor) {
  button.setBackgroundColor(bgColor);
  roundCorners(button, radius);
}

void buttonRadiusPT(Button& button, int radius, const Color& borderColor, int borderWidth) {
  roundCorners(button, radius);
  auto& state = button.layer()->mutableState();
  state.borderColor = borderColor;
  state.borderWidth = borderWidth;
}

// Does not use roundCorners: clipping to the bounds would cut off the shadow, which is drawn
// outside them.
void buttonRadiusPT(Button& button, int radius, const Color& bgColor, const Color& shadowColor) {
  button.setBackgroundColor(bgColor);
  auto& state = button.layer()->mutableState();
  state.cornerRadius = radius;
  state.shadowColor = shadowColor;
  state.shadowOffset = {2, 5};
  state.shadowOpacity = 0.5;
  state.shadowRadius = 5;
}

void buttonLayoutWithEdgeInsetsStyle(Button& button, unsigned style, double space) {
  // Brings the image view's frame up to date before it is measured.
  button.layoutIfNeeded();
  const double h = space / 2;
  const platform::Size image = button.imageView()->frame().size;
  const platform::Size label = button.titleLabel()->intrinsicContentSize();
  const double iw = image.width, ih = image.height, lw = label.width, lh = label.height;
  EdgeInsets title;
  EdgeInsets img;
  switch (style) {
    case ButtonEdgeInsetsStyleTop:
      // The sideways insets put both parts on one vertical axis. With centred content, an image 20
      // wide and a title 50 wide have centres at 10 and 45; the image moves right by 25 and the
      // title left by 10, so both reach 35.
      title = {0, -iw, -ih - h, 0};
      img = {-lh - h, 0, 0, -lw};
      break;
    case ButtonEdgeInsetsStyleLeft:
      title = {0, h, 0, -h};
      img = {0, -h, 0, h};
      break;
    case ButtonEdgeInsetsStyleBottom:
      title = {-ih - h, -iw, 0, 0};
      img = {0, 0, -lh - h, -lw};
      break;
    case ButtonEdgeInsetsStyleRight:
      // Opposite left and right insets shift a part without resizing it. With image width 20,
      // title width 50 and space 10, the title moves left by 25 to -5..45 and the image right by
      // 55 to 55..75, leaving a gap of 10.
      title = {0, -iw - h, 0, iw + h};
      img = {0, lw + h, 0, -lw - h};
      break;
    default:
      break;
  }
  button.setTitleEdgeInsets(title);
  button.setImageEdgeInsets(img);
}

}  // namespace keltar
