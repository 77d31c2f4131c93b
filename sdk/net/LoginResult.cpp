#include "sdk/net/LoginResult.h"

#include "sdk/protocol/WireKeys.h"

namespace keltar {

std::shared_ptr<LoginResult> LoginResult::responseWithDic(const platform::Value& dic) {
  using K = wire::LoginReply;
  auto result = std::make_shared<LoginResult>();
  result->setUserName(textField(dic, K::userName));
  result->setUrserPwd(textField(dic, K::password));
  result->setSign(textField(dic, K::sign));
  result->setSinceTime(textField(dic, K::sinceTime));
  result->setRz(textField(dic, K::realNameNow));
  result->setIsCancel(textField(dic, K::isCancel));
  result->setSid(textField(dic, K::sid));
  result->setIsck(textField(dic, K::isck));
  result->setIsMustRZ(boolField(dic, K::mustRealName));
  result->setRzStatus(textField(dic, K::realNameStatus));
  result->setLmitTime(textField(dic, K::limitTime));
  result->setCode(textField(dic, K::status));
  result->setMesage(textField(dic, K::message));
  return result;
}

}  // namespace keltar
