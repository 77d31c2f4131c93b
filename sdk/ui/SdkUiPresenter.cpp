/*
 * Forwards pasteboard, toast and message requests straight to the toolkit's shared objects and
 * HBXMessage; install() registers a new instance with UiPresenter, and that instance holds no
 * state of its own.
 */
#include "sdk/ui/SdkUiPresenter.h"

#include <memory>

#include "platform/ui/Pasteboard.h"
#include "platform/ui/SystemToast.h"
#include "sdk/ui/HBXMessage.h"

namespace keltar {

void SdkUiPresenter::install() { UiPresenter::install(std::make_shared<SdkUiPresenter>()); }

void SdkUiPresenter::setPasteboardString(const std::string& text) { platform::Pasteboard::general().setString(text); }

void SdkUiPresenter::showSystemToast(const std::string& text) { platform::SystemToast::shared().show(text); }

void SdkUiPresenter::showMessage(const std::string& text) { HBXMessage::showMessage(text); }

}  // namespace keltar
