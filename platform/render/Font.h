#pragma once
// Fonts. Every face is the system's CJK font (Simplified Chinese forms); a named font keeps only
// its weight: names with "Medium" map onto the medium weight, "Semibold", "Bold" or "Heavy" onto
// bold, everything else onto regular.
#include <string>

namespace platform {

enum class FontWeight { regular, medium, bold };

struct Font {
  double size = 17;
  FontWeight weight = FontWeight::regular;
  std::string name;  // the name asked for; empty for the system font

  static Font system(double size) { return {size, FontWeight::regular, {}}; }
  static Font boldSystem(double size) { return {size, FontWeight::bold, {}}; }
  static Font named(const std::string& name, double size);
  friend bool operator==(const Font&, const Font&) = default;

  // The height of one laid-out line (ascent + descent), as text layout spaces lines.
  double lineHeight() const;
};

// The family that every font maps onto.
const char* systemFontFamily();

}  // namespace platform
