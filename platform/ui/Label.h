#pragma once
// A label: text drawn by the renderer's text layout, which also measures it for sizeToFit and the
// intrinsic size. Labels take no touches unless user interaction is switched on.
#include <string>

#include "platform/render/TextLayer.h"
#include "platform/ui/View.h"

namespace platform {

class Label : public View {
 public:
  explicit Label(const Rect& frame = {});

  const std::string& text() const { return textLayer().text(); }
  // Plain text: the whole text in the label's font and colour.
  void setText(const std::string& text);
  // Styled text: parts of it in their own font or colour.
  void setAttributedText(const std::string& text, std::vector<TextRun> runs);
  const std::vector<TextRun>& textRuns() const { return textLayer().runs(); }
  const Font& font() const { return textLayer().style().font; }
  void setFont(const Font& font);
  Color textColor() const { return textLayer().color(); }
  void setTextColor(const Color& color) { textLayer().setColor(color); }
  TextAlignment textAlignment() const { return textLayer().style().alignment; }
  void setTextAlignment(TextAlignment alignment) { textLayer().setAlignment(alignment); }
  int numberOfLines() const { return textLayer().style().numberOfLines; }
  void setNumberOfLines(int lines);
  LineBreakMode lineBreakMode() const { return textLayer().style().lineBreak; }
  void setLineBreakMode(LineBreakMode mode) { textLayer().setLineBreakMode(mode); }
  double preferredMaxLayoutWidth() const { return preferredMaxWidth_; }
  void setPreferredMaxLayoutWidth(double width) { preferredMaxWidth_ = width; }

  // The text's size: one line at its natural width, or wrapped at the width given (several
  // lines), rounded up to whole pixels.
  Size sizeThatFits(Size size) const override;
  Size intrinsicContentSize() const override;

 private:
  TextLayer& textLayer() const { return static_cast<TextLayer&>(*layer()); }
  double preferredMaxWidth_ = 0;
};

// Rounds a measured length up to whole pixels of the main screen.
double ceilToPixels(double points);

}  // namespace platform
