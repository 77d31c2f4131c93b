/*
 * Runs sodium_init() once, on the first call, and remembers whether it succeeded.
 */
#include "platform/foundation/Sodium.h"

#include <sodium.h>

namespace platform {

bool ensureSodium() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace platform
