#include "sdk/net/RegisterResult.h"

#include "sdk/protocol/WireKeys.h"

namespace keltar {

std::shared_ptr<RegisterResult> RegisterResult::responseWithDic(const platform::Value& dic) {
  using K = wire::RegisterReply;
  auto result = std::make_shared<RegisterResult>();
  result->setUserName(textField(dic, K::userName));
  result->setUserPwd(textField(dic, K::password));
  result->setCode(textField(dic, K::status));
  result->setMesage(textField(dic, K::message));
  return result;
}

}  // namespace keltar
