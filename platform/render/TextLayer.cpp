/*
 * Draws the base layer's contents, then the text over them within the inset bounds.
 */
#include "platform/render/TextLayer.h"

namespace platform {

void TextLayer::drawContents(cairo_t* cr, const LayerState& state, Seconds time) const {
  Layer::drawContents(cr, state, time);
  drawText(cr, text, style, state.bounds.inset(insets), color, centredVertically, runs);
}

}  // namespace platform
