#pragma once
// A scrolling, multi-line text view. When editable, a tap makes it the first responder; typed
// text, and Return as a line break, go through the delegate's should-change question (ranges in
// UTF-16 units). The text is drawn from the top, wrapped at the width less the insets, and the
// content size follows it.
#include <memory>
#include <string>

#include "platform/render/TextLayout.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"

namespace platform {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
 public:
  virtual bool textViewShouldBeginEditing(TextView&) { return true; }
  virtual void textViewDidBeginEditing(TextView&) {}
  virtual bool textViewShouldEndEditing(TextView&) { return true; }
  virtual void textViewDidEndEditing(TextView&) {}
  virtual bool textViewShouldChangeText(TextView&, TextRange, const std::string& replacement) {
    (void)replacement;
    return true;
  }
  virtual void textViewDidChange(TextView&) {}
};

class TextView : public ScrollView, public TextInput {
 public:
  explicit TextView(const Rect& frame = {});

  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  const Font& font() const { return style_.font; }
  void setFont(const Font& font);
  Color textColor() const { return color_; }
  void setTextColor(const Color& color);
  void setTextAlignment(TextAlignment alignment);
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }
  EdgeInsets textContainerInset() const { return inset_; }
  void setTextContainerInset(const EdgeInsets& inset);
  KeyboardType keyboardType() const override { return keyboard_; }
  void setKeyboardType(KeyboardType type) { keyboard_ = type; }
  std::shared_ptr<TextViewDelegate> textDelegate() const { return delegate_.lock(); }
  // Also the scroll view's delegate.
  void setTextDelegate(const std::shared_ptr<TextViewDelegate>& delegate);

  bool isEditing() const override { return editing_; }
  bool canBecomeFirstResponder() const override { return editable_; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void endEditingForcibly() override;
  bool insertText(const std::string& text) override;
  bool deleteBackward() override;
  bool pressReturn() override { return insertText("\n"); }

  void layoutSubviews() override;
  void touchesBegan(const Touches& touches, const Event& event) override;
  void touchesEnded(const Touches& touches, const Event& event) override;

 private:
  bool replace(TextRange range, std::size_t bytesFromEnd, const std::string& replacement);
  void finishEditing();
  void refresh();

  std::string text_;
  TextStyle style_;
  Color color_ = Color::black();
  EdgeInsets inset_{8, 5, 8, 5};
  bool editable_ = true;
  bool editing_ = false;
  KeyboardType keyboard_ = KeyboardType::standard;
  std::weak_ptr<TextViewDelegate> delegate_;
  std::shared_ptr<View> body_;
  Point touchStart_;
};

}  // namespace platform
