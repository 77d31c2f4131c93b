#pragma once
// A layer that draws a text inside its bounds (less the insets), laid out as TextLayout does.
#include <string>
#include <vector>

#include "platform/render/Layer.h"
#include "platform/render/TextLayout.h"

namespace platform {

class TextLayer : public Layer {
 public:
  std::string text;
  std::vector<TextRun> runs;  // parts in their own font or colour
  TextStyle style;
  Color color = Color::black();
  EdgeInsets insets;
  bool centredVertically = true;  // else drawn from the top

  void drawContents(cairo_t* cr, const LayerState& state, Seconds time) const override;
};

}  // namespace platform
