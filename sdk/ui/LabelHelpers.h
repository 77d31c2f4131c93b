#pragma once
// Text and corner helpers on labels. Font sizes are in points; radius and width arguments are
// whole points.
#include <string>

#include "platform/render/Color.h"

namespace platform {
class Label;
}

namespace keltar {

// The text in the system font of `fontSize`.
void labelText(platform::Label& label, const std::string& text, double fontSize);
// The text and its colour.
void labelText(platform::Label& label, const std::string& text, const platform::Color& color);
// The text, its colour, and the system font of `fontSize`.
void labelText(platform::Label& label, const std::string& text, const platform::Color& color, double fontSize);
// The text, its colour, and the named font of `fontSize` ("PingFang-SC-Medium" for an empty name).
void labelText(platform::Label& label, const std::string& text, const platform::Color& color, double fontSize,
               const std::string& fontName);

// Corner radius and clipping.
void labelRadiusPT(platform::Label& label, int radius);
// Corner radius, clipping and a border.
void labelRadiusPT(platform::Label& label, int radius, const platform::Color& borderColor, int borderWidth);

}  // namespace keltar
