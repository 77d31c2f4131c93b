/*
 * Makes the user center's screens and cells known to the layout loader through their own
 * registration methods; VQGiftCell keeps its method private and names this function a friend, so
 * its registration has to come through here.
 */
#include "sdk/assistant/AssistantLayoutClasses.h"

#include "sdk/assistant/VQGiftCell.h"
#include "sdk/assistant/VQSuHomeCell.h"
#include "sdk/assistant/VQSuHomeMsgCell.h"
#include "sdk/assistant/VQSuServerCell.h"
#include "sdk/assistant/VQSuServerVC.h"
#include "sdk/assistant/VQSuUserVC.h"
#include "sdk/assistant/VQUserMsgCell.h"

namespace keltar {

void registerAssistantLayoutClasses() {
  VQGiftCell::registerLayoutClass();
  VQSuHomeCell::registerLayoutClass();
  VQSuHomeMsgCell::registerLayoutClass();
  VQSuServerCell::registerLayoutClass();
  VQSuServerVC::registerLayoutClass();
  VQSuUserVC::registerLayoutClass();
  VQUserMsgCell::registerLayoutClass();
}

}  // namespace keltar
