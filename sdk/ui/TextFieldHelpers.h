#pragma once
// Placeholder helper on text fields.
#include <string>

namespace platform {
class TextField;
}

namespace keltar {

// The placeholder text in grey 150/255, and the clear button while editing.
void textFieldPlaceText(platform::TextField& field, const std::string& placeText);

}  // namespace keltar
