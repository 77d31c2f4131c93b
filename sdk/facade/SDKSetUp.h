#pragma once
// KeltarSDK::setUp: the options become what the SDK reads on a phone. The game's app bundle is
// mirrored into "app.bundle" of the data directory, with an information dictionary and a VQ.plist
// carrying the given identity, version, bundle id and server addresses, and the chosen SDK
// resources as its VQSDK.bundle; the settings, the store's receipt key, the log sink and the
// store's answer are applied. Main thread.
#include <string>

#include "keltar/SDKOptions.h"
#include "platform/store/StoreSimulation.h"

namespace keltar {

class SDKSetUp {
 public:
  // False, with the reason in `error`, when an option is unusable; nothing is applied then.
  static bool apply(const SDKOptions& options, std::string* error);
  // Whether the entry points hand their callbacks to the main loop (the default).
  static bool callbacksOnMainLoop();
  // How the simulated store answers for a game's StoreAnswer.
  static platform::PaymentOutcome paymentOutcome(StoreAnswer answer);
};

}  // namespace keltar
