#include "sdk/assistant/VQUserMsgModel.h"

#include "sdk/assistant/VQModelMapper.h"

namespace keltar {

namespace {

// A number stays as it is; a text becomes the number it starts with; anything else is none.
platform::Value numberOf(const platform::Value* v) {
  if (!v) return nullptr;
  if (v->is_number()) return *v;
  if (v->is_string()) return platform::intValue(*v);
  return nullptr;
}

}  // namespace

std::shared_ptr<VQUserMsgModel> VQUserMsgModel::modelWithDictionary(const platform::Value& dic) {
  if (!dic.is_object()) return nullptr;
  auto model = std::make_shared<VQUserMsgModel>();
  model->msgId = numberOf(platform::member(dic, "id"));
  model->status = modelText(dic, "status");
  model->title = modelText(dic, "title");
  model->content = modelText(dic, "content");
  model->addtime = modelText(dic, "addtime");
  model->url = modelText(dic, "url");
  return model;
}

}  // namespace keltar
