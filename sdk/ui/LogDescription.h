#pragma once
// Log texts of dictionaries and arrays that show non-ASCII text as it reads, one entry a line:
//   {
//   	key : value,
//   	key : value
//   }
// Nested collections are written the same way, without extra indentation.
#include <string>

#include "platform/foundation/Value.h"

namespace keltar {

// A dictionary or an array as above; any other value as "%@" writes it (a text as it is, a
// number in its text form, null as "<null>", bytes by their length and hex digits).
std::string descriptionWithLocale(const platform::Value& value);

}  // namespace keltar
