/*
 * Sets up a text field's placeholder and clear button in one call.
 */
#include "sdk/ui/TextFieldHelpers.h"

#include "platform/ui/TextField.h"

namespace keltar {

void textFieldPlaceText(platform::TextField& field, const std::string& placeText) {
  field.setPlaceholder(placeText);
  field.setClearButtonMode(platform::TextFieldViewMode::whileEditing);
  // The 255.0 matters: integer division would give 0.
  field.setPlaceholderColor(platform::Color::white(150 / 255.0));
}

}  // namespace keltar
