#pragma once
// What a keyboard types into: text fields and text views, while they edit.
#include <string>

namespace platform {

enum class KeyboardType { standard, asciiCapable, numbersAndPunctuation, url, numberPad, phonePad, namePhonePad,
                          emailAddress, decimalPad };

class TextInput {
 public:
  virtual ~TextInput() = default;
  virtual bool isEditing() const = 0;
  virtual KeyboardType keyboardType() const = 0;
  // Keyboard input at the end of the text: false when nothing changed.
  virtual bool insertText(const std::string& text) = 0;
  virtual bool deleteBackward() = 0;
  // The Return key.
  virtual bool pressReturn() = 0;
  // Ends editing without asking the delegate.
  virtual void endEditingForcibly() = 0;
};

}  // namespace platform
