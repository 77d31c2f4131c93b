/*
 * Copies three entries into a new reply. The text under "b" goes to messge_, so the base class's
 * mesage() stays absent.
 */
#include "sdk/net/NotifyServer.h"

namespace keltar {

std::shared_ptr<NotifyServer> NotifyServer::responseWithDic(const platform::Value& dic) {
  auto result = std::make_shared<NotifyServer>();
  result->setMessge(textField(dic, "b"));
  result->setUrl(textField(dic, "c"));
  result->setCode(textField(dic, "z"));
  return result;
}

}  // namespace keltar
