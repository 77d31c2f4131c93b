/*
 * Stores the text and its style, passing each setter through `change`, and hands them to drawText
 * when the layer is drawn.
 */
#include "platform/render/TextLayer.h"

namespace platform {

template <class T>
void TextLayer::change(T& field, T value) {
  // An equal value returns early, so setting the same text again does not cause a redraw. T must
  // therefore be comparable with ==.
  if (field == value) return;
  field = std::move(value);
  setNeedsDisplay();
}

void TextLayer::setText(std::string text) { change(text_, std::move(text)); }
void TextLayer::setRuns(std::vector<TextRun> runs) { change(runs_, std::move(runs)); }
void TextLayer::setStyle(const TextStyle& style) { change(style_, style); }
void TextLayer::setFont(const Font& font) { change(style_.font, font); }
void TextLayer::setAlignment(TextAlignment alignment) { change(style_.alignment, alignment); }
void TextLayer::setLineBreakMode(LineBreakMode mode) { change(style_.lineBreak, mode); }
void TextLayer::setNumberOfLines(int lines) { change(style_.numberOfLines, lines); }
void TextLayer::setColor(const Color& color) { change(color_, color); }
void TextLayer::setInsets(const EdgeInsets& insets) { change(insets_, insets); }
void TextLayer::setCentredVertically(bool centred) { change(centred_, centred); }

void TextLayer::drawContents(cairo_t* cr, const LayerState& state, Seconds time) const {
  // The base class draws first, so the text lies over its contents. The insets are taken from the
  // bounds in `state`, not from the model.
  Layer::drawContents(cr, state, time);
  drawText(cr, text_, style_, state.bounds.inset(insets_), color_, centred_, runs_);
}

}  // namespace platform
