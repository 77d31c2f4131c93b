#include "sdk/net/NotifyServer.h"

#include "sdk/protocol/WireKeys.h"

namespace keltar {

std::shared_ptr<NotifyServer> NotifyServer::responseWithDic(const platform::Value& dic) {
  using K = wire::LogoutReply;
  auto result = std::make_shared<NotifyServer>();
  result->setMessge(textField(dic, K::message));
  result->setUrl(textField(dic, K::url));
  result->setCode(textField(dic, K::status));
  return result;
}

}  // namespace keltar
