/*
 * Stateless helpers for the entry forms: the caller passes its form, fields and login reply into
 * each call. Field pointers may be null throughout.
 */
#include "sdk/login/RealNameEntry.h"

#include "sdk/core/ShareVale.h"
#include "sdk/ui/HBXMessage.h"

namespace keltar::realname {

// Returns at the first failure, so one call shows at most one message. A missing field counts as
// empty; a single space passes.
bool isOK(const std::shared_ptr<platform::View>& form, const platform::TextField* nameF,
          const platform::TextField* codeF) {
  if (!nameF || nameF->text().empty()) {
    HBXMessage::showMessage(std::string("请输入姓名"), form);
    return false;
  }
  if (!codeF || codeF->text().empty()) {
    HBXMessage::showMessage(std::string("请输入身份证号"), form);
    return false;
  }
  return true;
}

bool textFieldShouldReturn(platform::TextField& field, const platform::TextField* nameF,
                           const std::shared_ptr<platform::TextField>& codeF) {
  field.resignFirstResponder();
  // Compared by address, so Return in the identity-number field only drops the focus.
  if (&field == nameF && codeF) codeF->becomeFirstResponder();
  return true;
}

void storeResult(const rzResult& result, LoginResult* loginData) {
  ShareVale::sharedInstance().setIsRz(result.rzStatus());
  // The shared state is already set here, so it changes even without a login reply.
  if (!loginData) return;
  loginData->setIsMustRZ(result.isMustRZ());
  loginData->setLmitTime(result.lmitTime());
  loginData->setRzStatus(result.rzStatus());
}

void showFailure(const std::optional<std::string>& message, const std::shared_ptr<platform::View>& form) {
  const bool given = message && !message->empty();
  HBXMessage::showMessage(given ? *message : std::string("服务器错误"), form);
}

void clear(platform::TextField* nameF, platform::TextField* codeF) {
  if (nameF) nameF->setText("");
  if (codeF) codeF->setText("");
}

}  // namespace keltar::realname
