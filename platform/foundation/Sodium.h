#pragma once
// libsodium's one-time initialisation, shared by the parts of the platform that use it.

namespace platform {

// Initialises libsodium once per process; false when it cannot be used.
bool ensureSodium();

}  // namespace platform
