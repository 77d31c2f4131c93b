/*
 * Fills a login reply with one setter call per dictionary entry. The reply's status is copied but
 * not checked, so a refused login also yields an object.
 */
#include "sdk/net/LoginResult.h"

namespace keltar {

std::shared_ptr<LoginResult> LoginResult::responseWithDic(const platform::Value& dic) {
  auto result = std::make_shared<LoginResult>();
  result->setUserName(textField(dic, "b"));
  result->setUrserPwd(textField(dic, "c"));
  result->setSign(textField(dic, "d"));
  result->setSinceTime(textField(dic, "e"));
  result->setRz(textField(dic, "rz"));
  result->setIsCancel(textField(dic, "ic"));
  result->setSid(textField(dic, "sid"));
  result->setIsck(textField(dic, "isck"));
  result->setIsMustRZ(boolField(dic, "frz"));
  result->setRzStatus(textField(dic, "nrz"));
  result->setLmitTime(textField(dic, "lmit"));
  result->setCode(textField(dic, "z"));
  // The message key differs by reply: "x" here, "b" for logout and "d" for registration.
  result->setMesage(textField(dic, "x"));
  return result;
}

}  // namespace keltar
