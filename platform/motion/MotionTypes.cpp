/*
 * Builds a motion error's one-line text, inserting the description unescaped.
 */
#include "platform/motion/MotionTypes.h"

namespace platform {

std::string MotionError::description() const {
  return "Error Code=" + std::to_string(code) + " \"" + localizedDescription + "\"";
}

}  // namespace platform
