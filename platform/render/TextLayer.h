#pragma once
// A layer that draws a text inside its bounds (less the insets), laid out as TextLayout does.
// Every setter that changes what shows marks the drawing as changed.
#include <string>
#include <vector>

#include "platform/render/Layer.h"
#include "platform/render/TextLayout.h"

namespace platform {

class TextLayer : public Layer {
 public:
  const std::string& text() const { return text_; }
  void setText(std::string text);
  // Parts in their own font or colour.
  const std::vector<TextRun>& runs() const { return runs_; }
  void setRuns(std::vector<TextRun> runs);
  const TextStyle& style() const { return style_; }
  void setStyle(const TextStyle& style);
  void setFont(const Font& font);
  void setAlignment(TextAlignment alignment);
  void setLineBreakMode(LineBreakMode mode);
  void setNumberOfLines(int lines);
  const Color& color() const { return color_; }
  void setColor(const Color& color);
  const EdgeInsets& insets() const { return insets_; }
  void setInsets(const EdgeInsets& insets);
  // Else drawn from the top.
  bool centredVertically() const { return centred_; }
  void setCentredVertically(bool centred);

  void drawContents(cairo_t* cr, const LayerState& state, Seconds time) const override;
  bool drawsMoreThanContents() const override { return true; }
  bool hasContents() const override { return !text_.empty() || Layer::hasContents(); }

 private:
  template <class T>
  void change(T& field, T value);

  std::string text_;
  std::vector<TextRun> runs_;
  TextStyle style_;
  Color color_ = Color::black();
  EdgeInsets insets_;
  bool centred_ = true;
};

}  // namespace platform
