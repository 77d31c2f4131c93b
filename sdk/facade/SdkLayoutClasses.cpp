/*
 * Registers the SDK's layout classes in one pass, the platform's web view first and VQLoginVC
 * last; the latter's private registerLayoutClass is reached through registerFacadeLayoutClasses,
 * which it names as a friend.
 */
#include "sdk/facade/SdkLayoutClasses.h"

#include "platform/web/WebView.h"
#include "sdk/assistant/AssistantLayoutClasses.h"
#include "sdk/facade/VQLoginVC.h"
#include "sdk/login/LoginLayoutClasses.h"
#include "sdk/web/WebLayoutClasses.h"

namespace keltar {

void registerFacadeLayoutClasses() { VQLoginVC::registerLayoutClass(); }

void registerSdkLayoutClasses() {
  platform::WebView::registerLayoutClass();
  registerWebLayoutClasses();
  registerLoginLayoutClasses();
  registerAssistantLayoutClasses();
  registerFacadeLayoutClasses();
}

}  // namespace keltar
