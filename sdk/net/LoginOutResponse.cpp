#include "sdk/net/LoginOutResponse.h"

#include "sdk/protocol/WireKeys.h"

namespace keltar {

std::shared_ptr<LoginOut> LoginOut::responseWithDic(const platform::Value& dic) {
  using K = wire::LogoutReply;
  auto result = std::make_shared<LoginOut>();
  result->setCode(textField(dic, K::status));
  result->setMesage(textField(dic, K::message));
  return result;
}

}  // namespace keltar
