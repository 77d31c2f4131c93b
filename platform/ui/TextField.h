#pragma once
// A one-line text field. Tapping it makes it the first responder (editing); typed text goes
// through the delegate's should-change question (ranges in UTF-16 units) and Return through
// should-return. Setting the text from code asks nobody and sends no event.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/render/TextLayer.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextInput.h"

namespace platform {

class TextField;

struct TextRange {
  std::size_t location = 0;  // UTF-16 units
  std::size_t length = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
  virtual void textFieldDidBeginEditing(TextField&) {}
  virtual bool textFieldShouldEndEditing(TextField&) { return true; }
  virtual void textFieldDidEndEditing(TextField&) {}
  virtual bool textFieldShouldChangeCharacters(TextField&, TextRange, const std::string& replacement) {
    (void)replacement;
    return true;
  }
  virtual bool textFieldShouldClear(TextField&) { return true; }
  virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class ReturnKeyType { standard, go, next, done, send, search };
enum class TextFieldViewMode { never, whileEditing, unlessEditing, always };
enum class BorderStyle { none, line, bezel, roundedRect };

class TextField : public Control, public TextInput {
 public:
  explicit TextField(const Rect& frame = {});

  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(const std::string& placeholder);
  Color placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(const Color& color);
  const Font& font() const { return textLayer().style().font; }
  void setFont(const Font& font) { textLayer().setFont(font); }
  Color textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return textLayer().style().alignment; }
  void setTextAlignment(TextAlignment alignment) { textLayer().setAlignment(alignment); }
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool secure);
  KeyboardType keyboardType() const override { return keyboard_; }
  void setKeyboardType(KeyboardType type) { keyboard_ = type; }
  ReturnKeyType returnKeyType() const { return returnKey_; }
  void setReturnKeyType(ReturnKeyType type) { returnKey_ = type; }
  TextFieldViewMode clearButtonMode() const { return clearMode_; }
  void setClearButtonMode(TextFieldViewMode mode);
  // The clear button at the right end, when the mode shows it now (null otherwise).
  std::shared_ptr<Control> clearButton() const;
  BorderStyle borderStyle() const { return border_; }
  void setBorderStyle(BorderStyle style);
  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<TextFieldDelegate>& delegate) { delegate_ = delegate; }

  bool isEditing() const override { return editing_; }
  bool canBecomeFirstResponder() const override { return isEnabled(); }
  // Begins editing when the field is in a window and its delegate agrees.
  bool becomeFirstResponder() override;
  // Ends editing when the delegate agrees.
  bool resignFirstResponder() override;
  void endEditingForcibly() override;

  // Keyboard input while editing: false when nothing changed (not editing, or refused).
  bool insertText(const std::string& text) override;
  bool deleteBackward() override;
  // The Return key: asks should-return; when it answers yes, sends editing-did-end-on-exit, and
  // ends editing when that event has actions. Gives the delegate's answer.
  bool pressReturn() override;
  // The clear button: empties the text when the delegate agrees.
  bool clear();

  // The characters shown (dots for secure entry).
  std::string displayedText() const;

  void touchesEnded(const Touches& touches, const Event& event) override;
  void layoutSubviews() override;

 private:
  bool showsClearButton() const;
  TextLayer& textLayer() const { return static_cast<TextLayer&>(*layer()); }
  bool replace(TextRange range, std::size_t bytesFromEnd, const std::string& replacement);
  void finishEditing();
  void redraw();

  std::string text_;
  std::string placeholder_;
  Color textColor_ = Color::black();
  Color placeholderColor_ = Color::white(0.7);
  bool secure_ = false;
  bool editing_ = false;
  KeyboardType keyboard_ = KeyboardType::standard;
  ReturnKeyType returnKey_ = ReturnKeyType::standard;
  TextFieldViewMode clearMode_ = TextFieldViewMode::never;
  BorderStyle border_ = BorderStyle::none;
  std::weak_ptr<TextFieldDelegate> delegate_;
  std::shared_ptr<Control> clearButton_;
  double padding_ = 0;
};

// The length in UTF-8 bytes of the last character (code point) of `text`.
std::size_t lastCharacterBytes(const std::string& text);

}  // namespace platform
