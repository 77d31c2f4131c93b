/*
 * Builds an open-server record from a reply dictionary, reading three texts through modelText; a
 * value that is not an object gives null.
 */
#include "sdk/assistant/VQSuServerModel.h"

#include "sdk/assistant/VQModelMapper.h"

namespace keltar {

std::shared_ptr<VQSuServerModel> VQSuServerModel::modelWithDictionary(const platform::Value& dic) {
  if (!dic.is_object()) return nullptr;
  auto model = std::make_shared<VQSuServerModel>();
  model->servername = modelText(dic, "servername");
  model->day = modelText(dic, "day");
  model->hour = modelText(dic, "hour");
  return model;
}

}  // namespace keltar
