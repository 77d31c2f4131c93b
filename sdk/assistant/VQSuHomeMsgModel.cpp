/*
 * Builds an activity record from a reply dictionary, reading its five texts through modelText; a
 * value that is not an object gives null, so callers must check.
 */
#include "sdk/assistant/VQSuHomeMsgModel.h"

#include "sdk/assistant/VQModelMapper.h"

namespace keltar {

std::shared_ptr<VQSuHomeMsgModel> VQSuHomeMsgModel::modelWithDictionary(const platform::Value& dic) {
  if (!dic.is_object()) return nullptr;
  auto model = std::make_shared<VQSuHomeMsgModel>();
  model->tag = modelText(dic, "tag");
  model->post_title = modelText(dic, "post_title");
  model->url = modelText(dic, "url");
  model->time = modelText(dic, "time");
  model->pic = modelText(dic, "pic");
  return model;
}

}  // namespace keltar
