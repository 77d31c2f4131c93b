#include "platform/ui/TextView.h"

#include <cmath>

#include "platform/foundation/Value.h"
#include "platform/render/TextLayer.h"
#include "platform/ui/Label.h"

namespace platform {

namespace {

// The view that draws the text.
class TextBody : public View {
 public:
  // With interaction off, hitTest skips the body, so touches on the text land on the text view
  // itself.
  TextBody() : View({}, std::make_shared<TextLayer>()) { setUserInteractionEnabled(false); }
  TextLayer& text() { return static_cast<TextLayer&>(*layer()); }
};

}  // namespace

TextView::TextView(const Rect& frame) : ScrollView(frame) {
  style_ = {Font::system(12), TextAlignment::natural, LineBreakMode::wordWrap, 0};
  setBackgroundColor(Color::white(1));
}

void TextView::setText(const std::string& text) {
  text_ = text;
  refresh();
}

void TextView::setFont(const Font& font) {
  style_.font = font;
  refresh();
}

void TextView::setTextColor(const Color& color) {
  color_ = color;
  refresh();
}

void TextView::setTextAlignment(TextAlignment alignment) {
  style_.alignment = alignment;
  refresh();
}

void TextView::setTextContainerInset(const EdgeInsets& inset) {
  inset_ = inset;
  refresh();
}

// The scroll view gets the same object, so one delegate answers for both scrolling and text.
void TextView::setTextDelegate(const std::shared_ptr<TextViewDelegate>& delegate) {
  delegate_ = delegate;
  setDelegate(delegate);
}

void TextView::refresh() {
  if (!body_) {
    body_ = std::make_shared<TextBody>();
    addSubview(body_);
  }
  auto& layer = static_cast<TextBody&>(*body_).text();
  layer.setText(text_);
  layer.setStyle(style_);
  layer.setColor(color_);
  layer.setCentredVertically(false);
  setNeedsLayout();
}

void TextView::layoutSubviews() {
  ScrollView::layoutSubviews();
  if (!body_) refresh();
  // With the default insets and a width of 320, text wraps at 310; a measured height of 40 gives a
  // content height of 56. Insets wider than the view give a width of 0, not a negative one.
  double width = std::max(0.0, bounds().size.width - inset_.left - inset_.right);
  double height = ceilToPixels(measureText(text_, style_, width).height);
  body_->setFrame({inset_.left, inset_.top, width, height});
  setContentSize({bounds().size.width, height + inset_.top + inset_.bottom});
}

bool TextView::becomeFirstResponder() {
  if (editing_ || isFirstResponder()) return true;
  if (!window() || !editable_) return false;
  // Keeps the view alive if a delegate call drops the last outside reference to it.
  auto keep = shared_from_this();
  auto d = textDelegate();
  if (d && !d->textViewShouldBeginEditing(*this)) return false;
  if (!ScrollView::becomeFirstResponder()) return false;
  editing_ = true;
  if (d) d->textViewDidBeginEditing(*this);
  return true;
}

bool TextView::resignFirstResponder() {
  // The view can be first responder without editing; then there is no delegate to ask.
  if (!editing_) return ScrollView::resignFirstResponder();
  auto d = textDelegate();
  if (d && !d->textViewShouldEndEditing(*this)) return false;
  finishEditing();
  return true;
}

void TextView::endEditingForcibly() {
  if (editing_) finishEditing(); else ScrollView::resignFirstResponder();
}

void TextView::finishEditing() {
  auto keep = shared_from_this();
  ScrollView::resignFirstResponder();
  // Cleared before the delegate is told, so isEditing is already false in its callback.
  editing_ = false;
  if (auto d = textDelegate()) d->textViewDidEndEditing(*this);
}

// The range tells the delegate, in UTF-16 units, what bytesFromEnd says in UTF-8 bytes; the edit
// itself is made at the end of the text.
bool TextView::replace(TextRange range, std::size_t bytesFromEnd, const std::string& replacement) {
  if (!editing_) return false;
  auto keep = shared_from_this();
  auto d = textDelegate();
  if (d && !d->textViewShouldChangeText(*this, range, replacement)) return false;
  text_.replace(text_.size() - bytesFromEnd, bytesFromEnd, replacement);
  refresh();
  if (d) d->textViewDidChange(*this);
  return true;
}

bool TextView::insertText(const std::string& text) { return replace({utf16Length(text_), 0}, 0, text); }

bool TextView::deleteBackward() {
  std::size_t bytes = lastCharacterBytes(text_);
  if (bytes == 0) return false;
  // For "a" followed by an emoji of 4 bytes, units is 2 and the whole text is 3 units, so the
  // delegate sees the range {1, 2}.
  std::size_t units = utf16Length(text_.substr(text_.size() - bytes));
  return replace({utf16Length(text_) - units, units}, bytes, "");
}

void TextView::touchesBegan(const Touches& touches, const Event& event) {
  touchStart_ = touches.front()->windowLocation();
  ScrollView::touchesBegan(touches, event);
}

void TextView::touchesEnded(const Touches& touches, const Event& event) {
  Point end = touches.front()->windowLocation();
  // Both points are in window coordinates, so content that scrolls under the finger does not
  // affect the distance.
  bool tap = std::hypot(end.x - touchStart_.x, end.y - touchStart_.y) < kDragThreshold;
  ScrollView::touchesEnded(touches, event);
  if (tap && editable_) becomeFirstResponder();
}

}  // namespace platform
