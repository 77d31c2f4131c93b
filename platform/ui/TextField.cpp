#include "platform/ui/TextField.h"

#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/BindWeak.h"
#include "platform/ui/Button.h"

namespace platform {

std::size_t lastCharacterBytes(const std::string& text) {
  if (text.empty()) return 0;
  // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, so a deletion never
  // splits a code point: "aé" has 3 bytes, the index goes from 2 to 1, and the result is 2.
  std::size_t i = text.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  return text.size() - i;
}

TextField::TextField(const Rect& frame) : Control(frame, std::make_shared<TextLayer>()) {
  TextLayer& t = textLayer();
  t.setFont(Font::system(17));
  t.setLineBreakMode(LineBreakMode::clip);
  t.setNumberOfLines(1);
  redraw();
}

void TextField::setText(const std::string& text) {
  text_ = text;
  redraw();
}

void TextField::setPlaceholder(const std::string& placeholder) {
  placeholder_ = placeholder;
  redraw();
}

void TextField::setPlaceholderColor(const Color& color) {
  placeholderColor_ = color;
  redraw();
}

void TextField::setTextColor(const Color& color) {
  textColor_ = color;
  redraw();
}

void TextField::setSecureTextEntry(bool secure) {
  secure_ = secure;
  redraw();
}

void TextField::setBorderStyle(BorderStyle style) {
  border_ = style;
  padding_ = style == BorderStyle::none ? 0 : 7;
  setNeedsLayout();
  redraw();
  if (style == BorderStyle::roundedRect || style == BorderStyle::line) {
    layer()->mutableState().borderWidth = style == BorderStyle::line ? 1 : 0.5;
    layer()->mutableState().borderColor = Color::white(0.8);
    layer()->mutableState().cornerRadius = style == BorderStyle::roundedRect ? 5 : 0;
  }
}

std::string TextField::displayedText() const {
  if (!secure_) return text_;
  std::string dots;
  for (unsigned char c : text_) {
    // Continuation bytes are skipped, which gives one bullet per code point, not per byte.
    if ((c & 0xC0) != 0x80) dots += "\u2022";
  }
  return dots;
}

void TextField::redraw() {
  TextLayer& t = textLayer();
  bool empty = text_.empty();
  t.setText(empty ? placeholder_ : displayedText());
  t.setColor(empty ? placeholderColor_ : textColor_);
  t.setInsets({0, padding_, 0, padding_ + (showsClearButton() ? 24 : 0)});
  setNeedsLayout();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
  clearMode_ = mode;
  redraw();
}

bool TextField::showsClearButton() const {
  if (text_.empty()) return false;
  switch (clearMode_) {
    case TextFieldViewMode::always: return true;
    case TextFieldViewMode::whileEditing: return editing_;
    case TextFieldViewMode::unlessEditing: return !editing_;
    case TextFieldViewMode::never: break;
  }
  return false;
}

std::shared_ptr<Control> TextField::clearButton() const {
  // A hidden button is kept for later use, so only one still attached to this field is reported.
  return clearButton_ && clearButton_->superview().get() == this ? clearButton_ : nullptr;
}

// A round grey button with a cross, 19 points, 5 points in from the right end.
void TextField::layoutSubviews() {
  if (!showsClearButton()) {
    if (clearButton_) clearButton_->removeFromSuperview();
    return;
  }
  if (!clearButton_) {
    auto button = std::make_shared<Button>(Rect{0, 0, 19, 19});
    button->setTitle(std::string("\u00d7"));
    button->titleLabel()->setFont(Font::system(15));
    button->setBackgroundColor(Color::white(0.75));
    button->layer()->mutableState().cornerRadius = 9.5;
    button->addAction(bindWeak(this, &TextField::clear), ControlEvent::touchUpInside);
    clearButton_ = button;
  }
  Rect b = bounds();
  clearButton_->setFrame({b.maxX() - padding_ - 5 - 19, b.midY() - 9.5, 19, 19});
  if (clearButton_->superview().get() != this) addSubview(clearButton_);
}

bool TextField::becomeFirstResponder() {
  // A repeated call succeeds without asking the delegate or announcing the start again.
  if (editing_ || isFirstResponder()) return true;
  if (!window() || !canBecomeFirstResponder()) return false;
  // The delegate and the actions may release the field, so it holds itself until the end.
  auto keep = shared_from_this();
  auto d = delegate();
  if (d && !d->textFieldShouldBeginEditing(*this)) return false;
  if (!Control::becomeFirstResponder()) return false;
  editing_ = true;
  redraw();
  if (d) d->textFieldDidBeginEditing(*this);
  sendActions(ControlEvent::editingDidBegin);
  return true;
}

bool TextField::resignFirstResponder() {
  if (!editing_) return Control::resignFirstResponder();
  auto d = delegate();
  if (d && !d->textFieldShouldEndEditing(*this)) return false;
  finishEditing();
  return true;
}

void TextField::endEditingForcibly() {
  // Unlike resignFirstResponder, this does not ask the delegate for permission, though the
  // delegate still hears that editing ended.
  if (editing_) finishEditing(); else Control::resignFirstResponder();
}

void TextField::finishEditing() {
  auto keep = shared_from_this();
  Control::resignFirstResponder();
  // The flag is cleared before anyone is told, so a callback that resigns again does not announce
  // the end twice.
  editing_ = false;
  redraw();
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  sendActions(ControlEvent::editingDidEnd);
}

// Both arguments describe the same tail of the text: the range in UTF-16 units for the delegate,
// the count in UTF-8 bytes for the stored string. The count must not exceed the text's size.
bool TextField::replace(TextRange range, std::size_t bytesFromEnd, const std::string& replacement) {
  if (!editing_) return false;
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textFieldShouldChangeCharacters(*this, range, replacement)) return false;
  text_.replace(text_.size() - bytesFromEnd, bytesFromEnd, replacement);
  redraw();
  sendActions(ControlEvent::editingChanged);
  return true;
}

// Typing always happens at the end of the text.
bool TextField::insertText(const std::string& text) { return replace({utf16Length(text_), 0}, 0, text); }

bool TextField::deleteBackward() {
  std::size_t bytes = lastCharacterBytes(text_);
  if (bytes == 0) return false;
  // For "a😀" the last character has 4 bytes and 2 units out of 3, so the delegate sees the range
  // {1, 2}.
  std::size_t units = utf16Length(text_.substr(text_.size() - bytes));
  return replace({utf16Length(text_) - units, units}, bytes, "");
}

bool TextField::pressReturn() {
  if (!editing_) return false;
  auto keep = shared_from_this();
  auto d = delegate();
  bool answer = !d || d->textFieldShouldReturn(*this);
  // The return key ends editing only if the answer is yes and an action for editingDidEndOnExit
  // exists; otherwise the field stays in editing unless a callback ends it. The delegate can still
  // refuse the end.
  if (answer && hasActions(ControlEvent::editingDidEndOnExit)) {
    sendActions(ControlEvent::editingDidEndOnExit);
    resignFirstResponder();
  }
  return answer;
}

bool TextField::clear() {
  if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return false;
  text_.clear();
  redraw();
  // Clearing also works outside editing, but then no change action is sent.
  if (editing_) sendActions(ControlEvent::editingChanged);
  return true;
}

void TextField::touchesEnded(const Touches& touches, const Event& event) {
  // Read first, because the base class may reset the tracking state when it handles the end of the
  // touch.
  bool wasTracking = isTracking();
  Control::touchesEnded(touches, event);
  if (wasTracking && pointInside(touches.front()->locationIn(this))) becomeFirstResponder();
}

}  // namespace platform
