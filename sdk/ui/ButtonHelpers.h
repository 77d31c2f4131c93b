#pragma once
// Title, image, corner and image/title layout helpers on buttons, for the normal state unless
// said otherwise. Font sizes are in points; radius and width arguments are whole points.
#include <string>

#include "platform/render/Color.h"

namespace platform {
class Button;
}

namespace keltar {

// The title in "PingFang-SC-Regular" of `fontSize`, and its colour.
void buttonTitle(platform::Button& button, const std::string& title, double fontSize, const platform::Color& color);
// The title in the named font of `fontSize`, and its colour.
void buttonTitle(platform::Button& button, const std::string& title, double fontSize, const platform::Color& color,
                 const std::string& fontName);
// The title in the system font of `fontSize`, its colour, and its colour when selected.
void buttonTitle(platform::Button& button, const std::string& title, double fontSize, const platform::Color& color,
                 const platform::Color& selectedColor);
// The SDK images `normalImg` and, for the selected state, `selectedImg`; no darkening on highlight.
void buttonNormalImg(platform::Button& button, const std::string& normalImg, const std::string& selectedImg);

// Corner radius and clipping.
void buttonRadiusPT(platform::Button& button, int radius);
// Background colour, corner radius and clipping.
void buttonRadiusPT(platform::Button& button, int radius, const platform::Color& bgColor);
// Corner radius, clipping and a border.
void buttonRadiusPT(platform::Button& button, int radius, const platform::Color& borderColor, int borderWidth);
// Background colour, corner radius and a shadow below it (offset (2, 5), opacity 0.5, radius 5).
void buttonRadiusPT(platform::Button& button, int radius, const platform::Color& bgColor,
                    const platform::Color& shadowColor);

// Where the image sits relative to the title; any other number puts both back in the middle.
enum ButtonEdgeInsetsStyle : unsigned {
  ButtonEdgeInsetsStyleTop = 0,     // image above the title
  ButtonEdgeInsetsStyleLeft = 1,    // image left of the title
  ButtonEdgeInsetsStyleBottom = 2,  // image below the title
  ButtonEdgeInsetsStyleRight = 3,   // image right of the title
};
// Sets the title and image edge insets so that the image sits where `style` says, `space` points
// from the title. Reads the image view's laid-out size and the title's intrinsic size, so call it
// once image and title are set.
void buttonLayoutWithEdgeInsetsStyle(platform::Button& button, unsigned style, double space);

}  // namespace keltar
