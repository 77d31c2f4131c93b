#pragma once
// A text with attributes on ranges of it, for the renderer to draw. Ranges count UTF-16 units.
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace keltar {

struct StyledText {
  // A font; an empty name is the system font.
  struct Font {
    std::string name;
    double size = 13;
    bool operator==(const Font&) const = default;
  };
  // A foreground colour, components from 0 to 1.
  struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    bool operator==(const Color&) const = default;
  };
  struct Run {
    std::size_t location = 0;  // UTF-16 units
    std::size_t length = 0;    // UTF-16 units
    std::variant<Font, Color> attribute;
    bool operator==(const Run&) const = default;
  };

  std::string text;       // UTF-8
  std::vector<Run> runs;  // in order of location, not overlapping
  bool operator==(const StyledText&) const = default;
};

}  // namespace keltar
