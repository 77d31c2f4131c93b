/*
 * Passes the launch on to the SDK and never refuses it.
 */
#include "host/AppDelegate.h"

#include "keltar/KeltarSDK.h"

namespace demo {

bool AppDelegate::application(platform::Application&, const platform::Value&) {
  keltar::KeltarSDK::didFinishLaunching();
  return true;
}

}  // namespace demo
