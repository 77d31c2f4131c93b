#pragma once
#include <string>

namespace platform {

// A new random (version 4) UUID in its canonical text form: 36 characters, upper-case hexadecimal
// digits in groups of 8-4-4-4-12 joined by "-".
std::string createUUIDString();

}  // namespace platform
