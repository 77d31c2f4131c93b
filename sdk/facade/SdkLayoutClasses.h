#pragma once
// Every class the SDK's layout files name: the web view's, each SDK folder's and the login
// controller's. The SDK's start calls it once, before any screen loads.

namespace keltar {

void registerFacadeLayoutClasses();
void registerSdkLayoutClasses();

}  // namespace keltar
