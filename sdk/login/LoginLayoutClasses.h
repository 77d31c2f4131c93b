#pragma once
// The layout classes of the login forms, the saved-account picker, real-name entry, password reset,
// the notice and the update prompt. A program calls this once at start; the SDK's start does.

namespace keltar {

void registerLoginLayoutClasses();

}  // namespace keltar
