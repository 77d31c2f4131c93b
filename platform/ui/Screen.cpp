/*
 * Hands out the main screen by way of the processSingleton helper.
 */
#include "platform/ui/Screen.h"

#include "platform/foundation/ProcessSingleton.h"

namespace platform {

Screen& Screen::main() { return processSingleton<Screen>(); }

}  // namespace platform
