/*
 * Runs VQSuWebVC's private layout registration, which it reaches as a friend.
 */
#include "sdk/web/WebLayoutClasses.h"

#include "sdk/web/VQSuWebVC.h"

namespace keltar {

void registerWebLayoutClasses() { VQSuWebVC::registerLayoutClass(); }

}  // namespace keltar
